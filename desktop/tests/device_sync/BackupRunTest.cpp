// Backup and restore runs as the phone's page sees them: the task queued on
// the application task queue, then the engine's reports on the main thread
// turned into the bar, the boxes and the result sheet; and the PIM bundle's
// two questions.
#include "DeviceSyncTestSupport.h"

#include "BARManager.h"
#include "OBLInstantClock.h"
#include "OBLLocalization.h"
#include "QVBaseProcBarViewController.h"
#include "SyncDirectory.h"
#include "VaultraOp.h"

#include <QDir>

using namespace devicesync;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

class RecordingBackupDelegate : public PCDeviceOperationBackupDelegate
{
public:
    void backupFinished() override { ++finished; }
    void backupFailed() override { ++failed; }
    int finished = 0;
    int failed = 0;
};

// A library import that runs until it is cancelled.
class RunningImport : public QVOBLTask
{
public:
    RunningImport() : QVOBLTask(TaskTypeImport) {}
    std::atomic<bool> started{false};

protected:
    void main() override
    {
        started.store(true);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!isCancelled() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

} // namespace

class BackupRun : public DeviceSyncTest
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        DeviceSyncTest::SetUp();
        phone->setBackupDelegate(&backups);
    }
    void TearDown() override
    {
        if (phone)
            phone->setBackupDelegate(nullptr);
        DeviceSyncTest::TearDown();
    }

    // Queues the run as the page does and lets the queue work it off (the
    // scripted phone is no backup peer: the engine returns at once).
    void queue(bool backup, const QString& uuid = {})
    {
        if (backup)
            phone->backup();
        else
            phone->restore(uuid, false);
        ASSERT_TRUE(engine->vaultraOp());
        ASSERT_TRUE(pumpUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); }));
        OBLMainThread::runPending();
    }

    // Every box and sheet key, answered.
    void answerAll(int answer = 1)
    {
        for (const char* key :
             {"Backup_Password_Removed", "Backup_Password_Change", "Backup_Password_set",
              "Backup_Password_Removed_Failed", "Backup_Password_set_Failed", "Backup_Failed_Title",
              "Restore_Failed_Title", "QVBackupResultViewController_Backup", "QVBackupResultViewController_Restore",
              "Unable_Backup", "Need_More_Storage_Restore", "Restore_Another_Storage", "Delete_more_contacts",
              "Sync conflict"})
            presenter->answer(QString::fromLatin1(key), answer);
        for (const char* key : {"Restore_Failed_Disconnect_Body", "Backup_Failed_Disconnect_Body"})
            presenter->answer(text(key), answer);
    }

    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    RecordingBackupDelegate backups;
};

TEST_F(BackupRun, aRunningImportMakesWayForTheBackup)
{
    const auto import = std::make_shared<RunningImport>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(import);
    ASSERT_TRUE(pumpUntil([&] { return import->started.load(); }));
    queue(true);
    EXPECT_TRUE(import->isCancelled());
    EXPECT_TRUE(engine->vaultraOp()->isFinished());
    EXPECT_EQ(engine->vaultraOp()->opType(), QVOBLTask::TaskTypeBackup);
}

TEST_F(BackupRun, barShowsAtLeastOneAndAtMostAHundredPercent)
{
    queue(true);
    engine->backupAndRetoreStart(true);
    const auto bar = engine->vaultraOp()->procBarVC();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(engine->isVaultraWorking());
    struct Case
    {
        qint32 reported;
        double fraction;
        const char* percent;
    };
    EXPECT_DOUBLE_EQ(bar->fraction(), 0.01);
    for (const Case& c : {Case{0, 0.01, "1"}, Case{37, 0.37, "37"}, Case{150, 1.0, "100"}}) {
        engine->backupAndRetoreProgress(c.reported);
        EXPECT_DOUBLE_EQ(bar->fraction(), c.fraction) << c.reported;
        EXPECT_EQ(bar->title(), text("Backuping_Percentage")
                                    .replace(QLatin1String("%d"), QString::fromLatin1(c.percent))
                                    .replace(QLatin1String("%%"), QLatin1String("%")))
            << c.reported;
    }
}

TEST_F(BackupRun, passwordChangeDecidesTheEndBox)
{
    struct Case
    {
        qint32 barType;
        bool failed;
        const char* shown;
    };
    const Case cases[] = {
        {0, false, "QVBackupResultViewController_Backup"}, {1, false, "Backup_Password_Removed"},
        {2, false, "Backup_Password_set"},                 {3, false, "Backup_Password_Change"},
        {0, true, "Backup_Failed_Title"},                  {1, true, "Backup_Password_Removed_Failed"},
        {2, true, "Backup_Password_set_Failed"},           {3, true, "Backup_Failed_Title"},
    };
    queue(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "barType " << c.barType << (c.failed ? " failed" : " done"));
        presenter = OBLScriptedPresenter::install();
        answerAll();
        phone->showBARChangePasswordType(c.barType);
        engine->backupAndRetoreStart(true);
        engine->backupAndRetoreEnd(c.failed, false, {BARManager::CodeContacts});
        EXPECT_EQ(shownKeys(), QStringList{QString::fromLatin1(c.shown)});
        EXPECT_EQ(engine->barType(), 0);
        EXPECT_FALSE(engine->isVaultraWorking());
        EXPECT_FALSE(engine->vaultraOp()->procBarVC());
    }
    // Names in the boxes are the syncing phone's own model.
    presenter = OBLScriptedPresenter::install();
    answerAll();
    phone->showBARChangePasswordType(1);
    engine->backupAndRetoreEnd(false, false, {});
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_TRUE(presenter->requests().front().text.contains(kPhoneModel));
    EXPECT_EQ(backups.finished, 5);
    EXPECT_EQ(backups.failed, 4);
}

TEST_F(BackupRun, spaceQuestionNamesWhatIsMissing)
{
    struct Case
    {
        const char* name;
        int storages;
        qint64 error;
        QString discription;
        bool answer;
        QString key;
        QString textPart;
    };
    const Case cases[] = {
        {"other error goes on", 1, 3, QStringLiteral("needFreeSize=1536"), true, {}, {}},
        {"kilobytes", 1, 4, QStringLiteral("needFreeSize=1536"), false, QStringLiteral("Need_More_Storage_Restore"),
         QStringLiteral("1.50 KB")},
        {"bytes", 1, 4, QStringLiteral("needFreeSize=500"), false, QStringLiteral("Need_More_Storage_Restore"),
         QStringLiteral("500 bytes")},
        {"one storage ignores the other's room", 1, 4, QStringLiteral("needFreeSize=500, freeExternalSize=9000"),
         false, QStringLiteral("Need_More_Storage_Restore"), QStringLiteral("500 bytes")},
        {"two storages", 2, 4, QStringLiteral("needFreeSize=500, freeExternalSize=9000"), false,
         QStringLiteral("Restore_Another_Storage"), text("Restore_Another_Storage_Body")},
        {"no details", 1, 4, QString(), false, QStringLiteral("Unable_Backup"), text("Backup_File_Low_Space_Body")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto internal = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/sdcard"),
                                                                    QStringLiteral("internalStorage"), 1000, 10);
        const auto external = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/extSdCard"),
                                                                    QStringLiteral("externalStorage"), 1000, 900);
        device->setStorages(internal, c.storages == 2 ? external : nullptr, internal,
                            c.storages == 2 ? QList<PCDeviceStorageInfoPtr>{internal, external}
                                            : QList<PCDeviceStorageInfoPtr>{internal});
        presenter = OBLScriptedPresenter::install();
        answerAll();
        EXPECT_EQ(engine->backupAndRetoreIsContinuedWithError(QStringLiteral("job"), c.error, c.discription),
                  c.answer);
        EXPECT_EQ(shownKeys(), c.key.isEmpty() ? QStringList() : QStringList{c.key});
        if (!c.textPart.isEmpty() && !presenter->requests().empty())
            EXPECT_TRUE(presenter->requests().front().text.contains(c.textPart))
                << presenter->requests().front().text.toStdString();
    }
}

TEST_F(BackupRun, cancelledAndDiskFullRunsShowNothingMore)
{
    queue(true);
    answerAll();
    engine->backupAndRetoreStart(true);
    engine->backupAndRetoreEnd(true, true, {});
    EXPECT_TRUE(shownKeys().isEmpty());
    engine->vaultraOp()->cancel();
    engine->backupAndRetoreStart(true);
    engine->backupAndRetoreEnd(true, false, {});
    EXPECT_TRUE(shownKeys().isEmpty());
    EXPECT_EQ(backups.failed, 2);
    EXPECT_FALSE(engine->isVaultraWorking());
}

TEST_F(BackupRun, disconnectDuringARestoreUsesTheDisconnectTexts)
{
    queue(false, QStringLiteral("BACKUP-1"));
    answerAll();
    engine->backupAndRetoreStart(false);
    device->setDeviceAvailable(false);
    engine->backupAndRetoreEnd(true, false, {});
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().title, text("Backup_Restore_Failed_Disconnect_Title"));
    EXPECT_EQ(presenter->requests().front().text, text("Restore_Failed_Disconnect_Body"));
    EXPECT_EQ(backups.failed, 0);
}

TEST_F(BackupRun, restoreSheetDeletesTheBackupOnlyOnItsDeleteButton)
{
    struct Case
    {
        int answer;
        bool deleted;
    };
    for (const Case& c : {Case{1, false}, Case{0, false}, Case{16, false}, Case{8, true}}) {
        SCOPED_TRACE(c.answer);
        const QString folder = SyncDirectory::syncUUIDDirectory(QStringLiteral("BACKUP-2"));
        ASSERT_FALSE(folder.isEmpty());
        ASSERT_TRUE(QDir().mkpath(folder));
        queue(false, QStringLiteral("BACKUP-2"));
        presenter = OBLScriptedPresenter::install();
        presenter->answer(QStringLiteral("QVBackupResultViewController_Restore"), c.answer);
        const int finishedBefore = backups.finished;
        engine->backupAndRetoreStart(false);
        engine->backupAndRetoreEnd(false, false, {BARManager::CodeContacts});
        EXPECT_EQ(QFileInfo(folder).isDir(), !c.deleted);
        EXPECT_EQ(backups.finished - finishedBefore, c.deleted ? 2 : 1);
    }
}

TEST_F(BackupRun, manyContactsQuestionWaitsForItsAnswer)
{
    struct Case
    {
        int answer;
        bool listed;
        bool allowed;
    };
    for (const Case& c : {Case{1, true, true}, Case{0, true, false}, Case{1, false, false}}) {
        presenter = OBLScriptedPresenter::install();
        presenter->answer(QStringLiteral("Delete_more_contacts"), c.answer);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray(c.listed ? QList<PCSyncDevicePtr>{phone}
                                                                        : QList<PCSyncDevicePtr>{});
        std::atomic<int> answered{-1};
        // The bundle asks from its own thread and waits for the main thread.
        std::thread bundle([&] { answered.store(engine->needDelMore(QVariant(40)) ? 1 : 0); });
        EXPECT_TRUE(pumpUntil([&] { return answered.load() >= 0; }));
        bundle.join();
        EXPECT_EQ(answered.load(), c.allowed ? 1 : 0);
        ASSERT_EQ(presenter->requests().size(), c.listed ? 1u : 0u);
        if (c.listed)
            EXPECT_TRUE(presenter->requests().front().text.contains(QStringLiteral("40%")));
    }
}

TEST_F(BackupRun, busyPhoneMessageOnlyForSwitchedOnCategories)
{
    struct Case
    {
        bool contactsOn;
        bool calendarOn;
        QString shown;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, false, text("Async_Contacts_Conflict")},
        {true, true, text("Async_Contacts_Calendar_Conflict")},
    };
    for (const Case& c : cases) {
        presenter = OBLScriptedPresenter::install();
        answerAll();
        setOption(2, c.contactsOn, 2, 0x20);
        setOption(3, c.calendarOn, 3, 0x24);
        phone->setDeviceState(4);
        engine->syncDevice(); // a new run clears the flags
        ASSERT_TRUE(pumpUntil([&] { return !engine->isSyncing(); }));
        std::thread([&] {
            engine->isDoingASync(true);
            engine->isDoingASync(false);
        }).join();
        engine->isDoingASyncMessageBox();
        QStringList shown;
        for (const auto& request : presenter->requests())
            shown.append(request.text);
        EXPECT_EQ(shown, c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
        ASSERT_TRUE(pumpUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); }));
    }
}
