// A backup killed at a step of its way leaves one whole backup: the previous
// one until the completion's journal is written, the new one once it is
// (the next listing finishes it); a first backup killed before that is never
// listed, and the next backup completes.
#include "BackupDefaults.h"
#include "ChildProgram.h"
#include "EngineFixture.h"
#include "OBLOperation.h"
#include "OBLTemporaryHome.h"
#include "SyncDirectory.h"
#include "TestPhone.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class InterruptedBackup : public testing::Test
{
protected:
    void SetUp() override
    {
        root = home.path() + "/backups";
        BackupDefaults::setObject(SyncDirectory::backupPathKey, root);
    }

    // The driver's exit code: 137 when it killed itself.
    int runDriver(const char* step, const char* prefix, const char* stampBase)
    {
        ChildProgram driver({VAULTRA_BACKUP_KILLER, step, prefix, stampBase});
        EXPECT_TRUE(driver.start());
        return driver.waitExit(std::chrono::seconds(60)).value_or(-1);
    }

    // Restores the backup into an empty phone; the titles it received.
    QStringList restoredTitles()
    {
        Catalogue catalogue;
        auto manager = BARManager::sharedBARManager();
        manager->setCategoryTable(catalogueTable(catalogue));
        manager->setDevice(std::make_shared<TestPhone>("PHONE-1", "6.0"));
        RecordingBARDelegate delegate;
        manager->setDelegate(&delegate);
        OBLOperation job;
        delegate.runJob([&] { manager->doRestoreOp(job, "PHONE-1", false); });
        manager->setDelegate(nullptr);
        EXPECT_EQ(delegate.events, (QStringList{"start NO", "end"}));
        return titlesOf(catalogue, &PhoneData::added);
    }

    static QStringList expectedTitles(const QString& prefix)
    {
        Catalogue catalogue;
        catalogue.fill(3, prefix);
        return titlesOf(catalogue, &PhoneData::items);
    }

    // The categories a restore onto a 6.0 phone carries (calendar and
    // wallpaper of a 6.0 backup are counted, not moved; no bookmarks here).
    static QStringList titlesOf(const Catalogue& catalogue, QMap<qint64, MemoryStore::Entry> PhoneData::*field)
    {
        const QList<BARCategory> restored{BARCategory::Contact,    BARCategory::ContactGroup, BARCategory::BlockedNumber,
                                          BARCategory::Calllog,    BARCategory::Message,      BARCategory::MMS,
                                          BARCategory::MirelNotes, BARCategory::AppSetting};
        QStringList titles;
        for (BARCategory category : restored) {
            for (const MemoryStore::Entry& entry : catalogue.phone[std::size_t(category)].*field)
                titles.append(entry.title);
        }
        titles.sort();
        return titles;
    }

    OBLTemporaryHome home;
    QString root;
};

} // namespace

TEST_F(InterruptedBackup, FirstBackupKilledBeforeItsJournalIsNeverListed)
{
    EXPECT_EQ(runDriver("mid-transfer", "first ", "10"), 128 + SIGKILL);
    EXPECT_FALSE(BARManager::getRestoreList());
    EXPECT_EQ(runDriver("none", "first ", "10"), 0);
    ASSERT_TRUE(BARManager::getRestoreList());
    EXPECT_EQ(BARManager::getRestoreList()->size(), 1);
}

TEST_F(InterruptedBackup, KilledBackupLeavesOneWholeBackupAndTheNextOneCompletes)
{
    struct Case
    {
        const char* step;
        const char* survivor; // the backup a restore then gives
    };
    const Case cases[] = {
        {"mid-transfer", "old "},
        {"journal-written", "new "},
        {"between-swaps", "new "},
        {"before-record", "new "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        QDir(root).removeRecursively();
        ASSERT_EQ(runDriver("none", "old ", "10"), 0);
        ASSERT_EQ(runDriver(c.step, "new ", "50"), 128 + SIGKILL);

        const std::optional<QList<DeviceInfo>> listed = BARManager::getRestoreList();
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->size(), 1);
        EXPECT_EQ(restoredTitles(), expectedTitles(c.survivor));

        ASSERT_EQ(runDriver("none", "third ", "90"), 0);
        EXPECT_EQ(restoredTitles(), expectedTitles("third "));
        for (const QString& name : QDir(root + "/PHONE-1").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            EXPECT_FALSE(name.startsWith("Temp_")) << qPrintable(name);
    }
}
