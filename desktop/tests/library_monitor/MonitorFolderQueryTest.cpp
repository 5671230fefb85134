// A document folder's query thread lists its documents and brings the
// phone's document rows of it up to date; a second run lists afresh.
#include "LibraryMonitorTestSupport.h"
#include "PCDeviceSyncDatabase.h"
#include "PCMonitorFolder.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace {

struct DocumentRow
{
    QString parentID;
    QString path;
    QString devicePath;
    double deviceDate = -1;
    int state = -1;
};

// By path.
QMap<QString, DocumentRow> documentRows(const std::shared_ptr<PCDeviceSyncDatabase>& database)
{
    QMap<QString, DocumentRow> rows;
    auto result = database->executeQuery(QStringLiteral(
        "SELECT parentID,localFilePath,deviceFilePath,deviceModificationDate,localFileState FROM deviceDocumentFile"));
    while (result && result->next())
        rows.insert(result->stringForColumn(QStringLiteral("localFilePath")),
                    {result->stringForColumn(QStringLiteral("parentID")),
                     result->stringForColumn(QStringLiteral("localFilePath")),
                     result->stringForColumn(QStringLiteral("deviceFilePath")),
                     result->doubleForColumn(QStringLiteral("deviceModificationDate")),
                     result->intForColumn(QStringLiteral("localFileState"))});
    return rows;
}

} // namespace

using MonitorFolderQuery = LibraryMonitorTest;

TEST_F(MonitorFolderQuery, twoRunsRecordEachDocumentOnceAndMarkTheGoneOne)
{
    const QString docs = folder(QStringLiteral("Docs"));
    folder(QStringLiteral("Docs/Sub"));
    for (const char* name : {"a.pdf", "Sub/b.TXT", "c.jpg"})
        touch(docs + u'/' + QLatin1String(name));
    const QString gone = docs + QStringLiteral("/gone.pdf");
    const auto phone = phoneWithDocumentFolder(QStringLiteral("PHONE-A"), QStringLiteral("D1"), docs, {gone});
    ASSERT_TRUE(phone);

    const auto docsFolder = PCMonitorFolder::folderWithFolderPath(docs, QStringLiteral("D1"), 8, nullptr);
    for (int run = 0; run < 2; ++run) {
        docsFolder->startQueryThread();
        docsFolder->waitQueryThread();
    }
    QStringList listed = docsFolder->smediaArray();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{docs + QStringLiteral("/Sub/b.TXT"), docs + QStringLiteral("/a.pdf")}));

    const auto rows = documentRows(phone);
    EXPECT_EQ(rows.keys(), (QStringList{docs + QStringLiteral("/Sub/b.TXT"), docs + QStringLiteral("/a.pdf"), gone}));
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it->parentID, QStringLiteral("D1"));
        EXPECT_EQ(it->state, it.key() == gone ? 0 : 1);
        if (it.key() != gone) {
            EXPECT_EQ(it->devicePath, QString());
            EXPECT_EQ(it->deviceDate, 0.0);
        }
    }
}

TEST_F(MonitorFolderQuery, aFolderNoPhoneKnowsWritesNothing)
{
    const QString docs = folder(QStringLiteral("Docs"));
    touch(docs + QStringLiteral("/a.pdf"));
    const auto phone = phoneWithDocumentFolder(QStringLiteral("PHONE-A"), QStringLiteral("D1"), docs, {});
    const auto stranger = PCMonitorFolder::folderWithFolderPath(docs, QStringLiteral("D9"), 8, nullptr);
    stranger->startQueryThread();
    stranger->waitQueryThread();
    EXPECT_EQ(stranger->smediaArray(), QStringList{docs + QStringLiteral("/a.pdf")});
    EXPECT_TRUE(documentRows(phone).isEmpty());
}
