// What of a backup or restore run the real engine cannot be made to report
// (a progress of 0 or above 100, a space question it never asks), driven
// directly on the main thread; and the PIM bundle's two questions. The runs
// themselves, with the real engine on the emulated phone, are in
// EngineBackupRunTest.
#include "DeviceSyncTestSupport.h"

#include "BARManager.h"
#include "OBLInstantClock.h"
#include "OBLLocalization.h"
#include "QVBaseProcBarViewController.h"
#include "VaultraOp.h"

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
    // The sizes, the two-storage text and the low-space box come from the
    // real engine in the engine run's tests; these two it cannot give.
    const Case cases[] = {
        {"other error goes on", 1, 3, QStringLiteral("needFreeSize=1536"), true, {}, {}},
        {"one storage ignores the other's room", 1, 4, QStringLiteral("needFreeSize=500, freeExternalSize=9000"),
         false, QStringLiteral("Need_More_Storage_Restore"), QStringLiteral("500 bytes")},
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
        if (!c.textPart.isEmpty() && !presenter->requests().empty()) {
            EXPECT_TRUE(presenter->requests().front().text.contains(c.textPart))
                << presenter->requests().front().text.toStdString();
        }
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
        if (c.listed) {
            EXPECT_TRUE(presenter->requests().front().text.contains(QStringLiteral("40%")));
        }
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

// The files the run's contacts and calendar steps could not read are named
// once, in one box, at the run's end; a run that read every file shows none.
TEST_F(BackupRun, filesNotReadAreNamedOnceAtTheRunsEnd)
{
    const struct
    {
        const char* what;
        QList<std::pair<int, QStringList>> told;
        QStringList named;
    } cases[] = {
        {"every file read", {}, {}},
        {"one card", {{2, {QStringLiteral("old.vcf")}}}, {QStringLiteral("old.vcf")}},
        {"by two steps, one name twice",
         {{2, {QStringLiteral("old.vcf"), QStringLiteral("b.vcf")}}, {2, {QStringLiteral("old.vcf")}}},
         {QStringLiteral("old.vcf"), QStringLiteral("b.vcf")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        presenter = OBLScriptedPresenter::install();
        presenter->answer(QStringLiteral("PIM_NOT_READ"), 0);
        // The bundles tell from their own threads.
        std::thread([&] {
            for (const auto& [module, names] : c.told)
                engine->itemsNotRead(module, names);
        }).join();
        engine->notReadMessageBox();
        engine->notReadMessageBox();
        const auto requests = presenter->requests();
        if (c.named.isEmpty()) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().title, text("PIM_NOT_READ_TITLE"));
        EXPECT_EQ(requests.front().text,
                  text("PIM_NOT_READ_BODY").replace(QLatin1String("%@"), c.named.join(QStringLiteral(", "))));
    }
}
