// The databases the main thread opens (the launch's three, the device
// database when a phone connects) are made the first time, and opened every
// time, without a flush of the disk: the window waits for the opening, and
// on a busy disk each flush waits for whatever other programs have written.
#include "OBLEventDBManager.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceDatabase.h"
#include "PCMediaDatabase.h"
#include "VLDatabase.h"
#include "VLResultSet.h"
#include "testing/CountingFiles.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using orbilo_testing::CountingFiles;

// The flushes so far, read while the store is still open: the close of a
// file's last connection checkpoints its log, which flushes, and is no part
// of the opening.
int flushesWhileOpen(bool open)
{
    return open ? CountingFiles::instance().syncs.load() : -1;
}

class desktopMainThreadStores : public OBLHomeTest
{
};

TEST_F(desktopMainThreadStores, areMadeAndOpenedWithoutAFlushOfTheDisk)
{
    struct Case
    {
        const char* store;
        // Opens the file and answers the flushes counted while it is open,
        // -1 when it did not open.
        std::function<int(const QString&)> open;
    };
    const Case cases[] = {
        {"media-store", [](const QString& file) { PCCoreDataMgr store(file); return flushesWhileOpen(store.isStoreOpen()); }},
        {"media-database", [](const QString& file) { PCMediaDatabase db(file); return flushesWhileOpen(db.isOpen()); }},
        {"event-database", [](const QString& file) { OBLEventDBManager db(file); return flushesWhileOpen(db.isOpen()); }},
        {"device-database", [](const QString&) { PCDeviceDatabase db; return flushesWhileOpen(db.isOpen()); }},
    };
    CountingFiles& files = CountingFiles::instance();
    ASSERT_TRUE(files.makeDefault());
    ASSERT_TRUE(QDir().mkpath(homePath() + QStringLiteral("/fresh")));
    for (const Case& c : cases) {
        // The device database has its one place in the data folder.
        const QString file = QLatin1String(c.store) == QLatin1String("device-database")
                                 ? PCDeviceDatabase::deviceDBFile()
                                 : homePath() + QStringLiteral("/fresh/") + QLatin1String(c.store) + QStringLiteral(".db");
        for (const char* start : {"made", "opened"}) {
            SCOPED_TRACE(std::string(c.store) + ", " + start);
            files.syncs = 0;
            EXPECT_EQ(c.open(file), 0);
            // Whole after its close: in the log, with its tables.
            VLDatabase db;
            ASSERT_TRUE(db.open(file));
            auto rows = db.executeQuery(QStringLiteral(
                "SELECT (SELECT journal_mode FROM pragma_journal_mode), "
                "(SELECT count(*) FROM sqlite_master WHERE type = 'table')"));
            ASSERT_TRUE(rows && rows->next());
            EXPECT_EQ(rows->stringForColumnIndex(0), QStringLiteral("wal"));
            EXPECT_GT(rows->intForColumnIndex(1), 0);
        }
    }
    files.restore();
}

} // namespace
