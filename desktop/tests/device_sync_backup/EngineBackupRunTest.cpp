// Backups and restores of the emulated phone as the phone's page starts
// them: the task queued on the real application task queue, the real backup
// engine working against tervane-host behind a folder phone (a few contacts,
// a small document), and its reports on the main thread turned into the bar,
// the boxes and the result sheet.
#include "../EventMakingStop.h"
#include "BARManager.h"
#include "BREFileBackup.h"
#include "CryptKeyStore.h"
#include "FolderDevice.h"
#include "HubrixAppDelegate.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "QVBaseProcBarViewController.h"
#include "QVCommonProBarViewController.h"
#include "QVMessageBox.h"
#include "QVModalWindowController.h"
#include "QVProcBarViewController.h"
#include "QVWindowViewController.h"
#include "RUDURContactsService.h"
#include "RUDURMessageService.h"
#include "SyncDirectory.h"
#include "TervaneHostRunner.h"
#include "VaultraOp.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

namespace {

const QString kBackupPhoneUUID = QStringLiteral("5a1e7f00-c0de-4b1d-8e57-0000000000b1");
const QString kBackupPhoneModel = QStringLiteral("Zelto B1");
const QString kInternalMount = QStringLiteral("/storage/emulated/0");

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString());
}

// A localised percentage title as the bar shows it.
QString percentTitle(const char* key, int percent)
{
    return localized(key)
        .replace(QLatin1String("%d"), QString::number(percent))
        .replace(QLatin1String("%%"), QLatin1String("%"));
}

class BackupListener : public PCDeviceOperationBackupDelegate
{
public:
    void backupFinished() override { ++finished; }
    void backupFailed() override { ++failed; }
    std::atomic<int> finished{0};
    std::atomic<int> failed{0};
};

// A library import that runs until it is cancelled.
class EndlessImport : public QVOBLTask
{
public:
    EndlessImport() : QVOBLTask(TaskTypeImport) {}
    std::atomic<bool> started{false};

protected:
    void main() override
    {
        started.store(true);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!isCancelled() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// A phone the test can pull out in the middle of a run.
class UnpluggablePhone : public FolderDevice
{
public:
    void unplug() { setAvailable(false); }
};

template<class Record>
std::shared_ptr<Record> parsedRecord(const QString& xml)
{
    const auto root = WSXMLDocument::rootElementWithData(xml.toUtf8(), nullptr);
    return root ? Record::initFromXML(*root) : nullptr;
}

} // namespace

class EngineBackupRun : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        device->setIdentity(kBackupPhoneUUID, kBackupPhoneModel, QStringLiteral("Backup phone"));
        internalFolder = QString::fromStdString(host.phoneRoot()) + kInternalMount;
        seedPhone();
        writePhoneFile(QStringLiteral("Documents/notes.txt"), 700);
        BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 40); });
        // The backup page asks for the phone's files too.
        BARManager::sharedBARManager()->setNeedFile(true);

        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kBackupPhoneUUID);
        phone->setDeviceName(QStringLiteral("Backup phone"));
        phone->setDeviceState(3);
        phone->setBackupDelegate(&listener);
        engine = phone->deviceOperation();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
    void TearDown() override
    {
        BARManager::setTestSeam({});
        pumpUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); });
        settle();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        if (phone)
            phone->setBackupDelegate(nullptr);
        engine.reset();
        phone.reset();
        BREFileBackup::setFreeSpaceSource({});
        OBLSingleton<BARManager>::reset();
        device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
        stopEventMaking();
        OBLHomeTest::TearDown();
    }

    void seedPhone()
    {
        QString contacts;
        for (int i = 0; i < 3; ++i)
            contacts += QStringLiteral("<PSRawContact><metadata><sAccountName>vorl</sAccountName>"
                                       "<sAccountType>com.zelto.android.vorl</sAccountType>"
                                       "<sSync4>2014-05-01 10:00:0%1</sSync4></metadata>"
                                       "<structuredName><sGivenName>Given %1</sGivenName>"
                                       "<sFamilyName>Family %1</sFamilyName></structuredName></PSRawContact>")
                            .arg(i);
        const auto body = parsedRecord<WSCollectionOfPSRawContact>(
            QStringLiteral("<rawContacts xmlns=\"urn:pavex:ruv:webservices\">") + contacts
            + QStringLiteral("</rawContacts>"));
        ASSERT_TRUE(body);
        OBLError error;
        ASSERT_TRUE(RUDURContactsServiceAddRawContacts(*device, *body, 120, &error))
            << qPrintable(error.localizedDescription());
        // The last category of a backup holds something, so that its
        // progress runs to the end.
        const auto messages = parsedRecord<WSCollectionOfSMSMessage>(
            QStringLiteral("<SMSMsgs xmlns=\"urn:pavex:ruv:webservices\"><item><Address>+41795551000</Address>"
                           "<Body>hello</Body><Date>1400000000000</Date><Type>1</Type><Read>true</Read>"
                           "<Seen>true</Seen></item></SMSMsgs>"));
        ASSERT_TRUE(messages);
        ASSERT_TRUE(RUDURMessageServiceAddSMSMessages(*device, *messages, 60, &error))
            << qPrintable(error.localizedDescription());
    }

    void writePhoneFile(const QString& relative, qint64 size)
    {
        const QString path = internalFolder + u'/' + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(size, 'b')), size);
    }

    // The phone's storages as the engine sees them: the internal volume with
    // the given free room, and an external one when externalFree is given.
    void setPhoneRoom(quint64 internalFree, std::optional<quint64> externalFree)
    {
        QList<FolderBackedDevice::Storage> storages;
        storages.append({internalStorageKey, kInternalMount, internalFolder, 1ULL << 30, internalFree});
        if (externalFree) {
            const QString external = QString::fromStdString(host.phoneRoot()) + QStringLiteral("/storage/sdcard1");
            ASSERT_TRUE(QDir().mkpath(external));
            storages.append({externalStorageKey, QStringLiteral("/storage/sdcard1"), external, 1ULL << 30,
                             *externalFree});
        }
        device->setStorages(storages);
    }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
        }
    }

    // Works the main thread until done() holds (false after a generous real
    // time: a guard against a hang, not a measurement), noting every figure
    // the run's bar shows.
    template<class Done>
    bool pumpUntil(Done done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            noteBar();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        noteBar();
        return true;
    }

    void noteBar()
    {
        const auto task = engine ? engine->vaultraOp() : nullptr;
        if (const auto current = task ? task->procBarVC() : nullptr)
            bar = current;
        if (bar && (shown.isEmpty() || shown.last().first != bar->fraction() || shown.last().second != bar->title()))
            shown.append({bar->fraction(), bar->title()});
    }

    // Queues the run as the page does and works the main thread until the
    // task has left the queue, every report it made has been handled and
    // the run is no longer working.
    bool run(bool backup)
    {
        bar.reset();
        shown.clear();
        if (backup)
            phone->backup();
        else
            phone->restore(kBackupPhoneUUID, false);
        task = engine->vaultraOp();
        if (!task)
            return false;
        if (!pumpUntil([&] { return task->isFinished(); }))
            return false;
        // The engine's reports were posted before its job returned.
        settle();
        noteBar();
        return pumpUntil([&] {
            return !engine->isVaultraWorking() && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }

    // A backup that ends with its result sheet closed.
    void backUp()
    {
        presenter->answer(QStringLiteral("QVBackupResultViewController_Backup"), 1);
        ASSERT_TRUE(run(true));
        presenter = OBLScriptedPresenter::install();
    }

    // Whether the run left its bar in the strip unfinished.
    bool barLeftOpen() const
    {
        if (task && task->procBarVC())
            return true;
        const auto common = QVProcBarViewController::sharedQVProcBarViewController()->commonPBVC();
        return common && !common->isFinished();
    }

    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    // Every box and sheet a run can end with, answered.
    void answerAll(int answer = 1)
    {
        for (const char* key :
             {"Backup_Password_Removed", "Backup_Password_Change", "Backup_Password_set",
              "Backup_Password_Removed_Failed", "Backup_Password_set_Failed", "Backup_Failed_Title",
              "Restore_Failed_Title", "QVBackupResultViewController_Backup", "QVBackupResultViewController_Restore",
              "Unable_Backup", "Need_More_Storage_Restore", "Restore_Another_Storage"})
            presenter->answer(QString::fromLatin1(key), answer);
        for (const char* key : {"Restore_Failed_Disconnect_Body", "Backup_Failed_Disconnect_Body"})
            presenter->answer(localized(key), answer);
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<UnpluggablePhone> device = std::make_shared<UnpluggablePhone>();
    QString internalFolder;
    PCSyncDevicePtr phone;
    std::shared_ptr<PCDeviceOperation> engine;
    std::shared_ptr<VaultraOp> task;
    BackupListener listener;
    std::shared_ptr<QVBaseProcBarViewController> bar;
    QList<std::pair<double, QString>> shown;
};

TEST_F(EngineBackupRun, aRunningImportMakesWayAndTheBarClimbsFromOneToAHundred)
{
    // Each figure the bar takes is seen: before the engine works out its next
    // progress, the main thread has shown the last one and the test notes it
    // (the notices reach the bar in the order they were posted), however
    // slowly the main thread turns on a loaded machine.
    BARManager::setTestSeam([this](const char* step) {
        if (std::strcmp(step, "progress") == 0)
            OBLMainThread::sync([this] { noteBar(); });
    });
    const auto import = std::make_shared<EndlessImport>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(import);
    ASSERT_TRUE(pumpUntil([&] { return import->started.load(); }));
    presenter->answer(QStringLiteral("QVBackupResultViewController_Backup"), 1);

    ASSERT_TRUE(run(true));
    EXPECT_TRUE(import->isCancelled());
    EXPECT_EQ(task->opType(), QVOBLTask::TaskTypeBackup);
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("QVBackupResultViewController_Backup")});
    EXPECT_EQ(listener.finished.load(), 1);
    EXPECT_EQ(listener.failed.load(), 0);
    EXPECT_TRUE(QFileInfo(SyncDirectory::syncUUIDDirectory(kBackupPhoneUUID)).isDir());

    // The bar never falls, stays within 1..100 % and ends full.
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isFinished());
    EXPECT_FALSE(task->procBarVC());
    ASSERT_GE(shown.size(), 2) << "the engine reported no progress";
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const auto& [fraction, title] = shown.at(i);
        EXPECT_GE(fraction, 0.01);
        EXPECT_LE(fraction, 1.0);
        if (i > 0) {
            EXPECT_GE(fraction, shown.at(i - 1).first);
        }
        EXPECT_EQ(title, percentTitle("Backuping_Percentage", qRound(fraction * 100)));
    }
    EXPECT_DOUBLE_EQ(shown.last().first, 1.0);
}

TEST_F(EngineBackupRun, passwordChangeDecidesTheEndBox)
{
    struct Case
    {
        qint32 barType;
        bool fails;
        const char* shown;
    };
    // The failures last: a key file that does not read fails every later backup.
    const Case cases[] = {
        {0, false, "QVBackupResultViewController_Backup"}, {1, false, "Backup_Password_Removed"},
        {2, false, "Backup_Password_set"},                 {3, false, "Backup_Password_Change"},
        {0, true, "Backup_Failed_Title"},                  {1, true, "Backup_Password_Removed_Failed"},
        {2, true, "Backup_Password_set_Failed"},           {3, true, "Backup_Failed_Title"},
    };
    int finished = 0;
    int failed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "barType " << c.barType << (c.fails ? " failing" : " done"));
        if (c.fails) {
            // The engine refuses to write a backup that nothing could read back.
            QFile keys(SyncDirectory::syncDirectory() + u'/' + CryptKeyStore::keyFileName);
            ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
            keys.write("not a property list");
        }
        presenter = OBLScriptedPresenter::install();
        answerAll();
        phone->showBARChangePasswordType(c.barType);
        ASSERT_TRUE(run(true));
        EXPECT_EQ(shownKeys(), QStringList{QString::fromLatin1(c.shown)});
        EXPECT_EQ(engine->barType(), 0);
        EXPECT_EQ(engine->backUpType(), 0);
        EXPECT_FALSE(barLeftOpen());
        (c.fails ? failed : finished) += 1;
        EXPECT_EQ(listener.finished.load(), finished);
        EXPECT_EQ(listener.failed.load(), failed);
        if (!c.fails && c.barType != 0) {
            // Named after the phone that was backed up.
            ASSERT_EQ(presenter->requests().size(), 1u);
            EXPECT_TRUE(presenter->requests().front().text.contains(kBackupPhoneModel));
        }
    }
}

TEST_F(EngineBackupRun, lackOfSpaceShowsOnlyTheSpaceBox)
{
    struct Case
    {
        const char* name;
        bool backup;
        qint64 fileSize;
        quint64 internalFree;
        std::optional<quint64> externalFree;
        const char* key;
        QString textPart;
    };
    const Case cases[] = {
        {"no room for the backup", true, 0, 1ULL << 30, std::nullopt, "Unable_Backup",
         localized("Backup_File_Low_Space_Body")},
        {"kilobytes", false, 1536, 100, std::nullopt, "Need_More_Storage_Restore", QStringLiteral("1.50 KB")},
        {"bytes", false, 500, 100, std::nullopt, "Need_More_Storage_Restore", QStringLiteral("500 bytes")},
        {"room on the other storage", false, 500, 100, 9000, "Restore_Another_Storage",
         localized("Restore_Another_Storage_Body")},
    };
    int failed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPhoneRoom(1ULL << 30, std::nullopt);
        if (c.backup) {
            BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(0); });
        } else {
            // Backed up, gone from the phone, and too little room to put it back.
            writePhoneFile(QStringLiteral("Documents/space.txt"), c.fileSize);
            backUp();
            ASSERT_TRUE(QFile::remove(internalFolder + QStringLiteral("/Documents/space.txt")));
            setPhoneRoom(c.internalFree, c.externalFree);
        }
        presenter = OBLScriptedPresenter::install();
        answerAll();
        ASSERT_TRUE(run(c.backup));
        BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 40); });
        EXPECT_EQ(shownKeys(), QStringList{QString::fromLatin1(c.key)});
        if (!presenter->requests().empty()) {
            EXPECT_TRUE(presenter->requests().front().text.contains(c.textPart))
                << presenter->requests().front().text.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(internalFolder + QStringLiteral("/Documents/space.txt")));
        EXPECT_EQ(listener.failed.load(), ++failed);
        EXPECT_FALSE(barLeftOpen());
    }
}

TEST_F(EngineBackupRun, aConfirmedCancelShowsNothingMore)
{
    struct Case
    {
        bool backup;
        const char* body;
    };
    backUp();
    const int finishedBefore = listener.finished.load();
    int failed = 0;
    for (const Case& c : {Case{true, "Backup_Cancel_Body"}, Case{false, "Restore_Cancel_Body"}}) {
        SCOPED_TRACE(c.body);
        presenter = OBLScriptedPresenter::install();
        answerAll();
        presenter->answer(localized(c.body), 1);
        // The user presses Stop as the first progress arrives and confirms.
        std::atomic<bool> asked{false};
        BARManager::setTestSeam([&](const char* step) {
            if (std::string_view(step) != "progress" || asked.exchange(true))
                return;
            OBLMainThread::sync([&] { EXPECT_TRUE(task->cancelWithConfirmation()); });
        });
        ASSERT_TRUE(run(c.backup));
        BARManager::setTestSeam({});
        EXPECT_TRUE(asked.load());
        EXPECT_TRUE(task->isCancelled());
        EXPECT_EQ(shownKeys(), QStringList{localized(c.body)});
        EXPECT_EQ(listener.failed.load(), ++failed);
        EXPECT_EQ(listener.finished.load(), finishedBefore);
        EXPECT_FALSE(barLeftOpen());
    }
}

// The cancel question of a run that ends meanwhile, backup's or restore's,
// is closed by the end: the boxes are kept under their text, the window
// registry knows them by their uuid.
TEST_F(EngineBackupRun, theEndOfARunClosesItsCancelQuestionStillUp)
{
    for (const char* body : {"Backup_Cancel_Body", "Restore_Cancel_Body"}) {
        SCOPED_TRACE(body);
        HubrixAppDelegate application;
        application.setOpenWindows();
        const auto question = OBLViewController::make<QVWindowViewController>();
        question->setUuid(QStringLiteral("0C0FFEE0-CANCEL-QUESTION"));
        const auto window = QVModalWindowController::make();
        window->loadViewCtrl(question);
        application.openNewWindow({}, window);
        QVMessageBox::sharedQVMessageBox()->addObjectIntoMessageUUID(localized(body), question->uuid());
        ASSERT_EQ(application.openWindows().size(), 1u);

        // A run that ended on a full disk shows no box of its own.
        engine->backupAndRetoreEnd(true, true, {});
        settle();
        EXPECT_TRUE(application.openWindows().empty());
        QVMessageBox::sharedQVMessageBox()->removeObjectFromMessageUUID(localized(body));
    }
}

TEST_F(EngineBackupRun, anUnpluggedPhoneEndsTheRestoreWithTheDisconnectTexts)
{
    backUp();
    presenter = OBLScriptedPresenter::install();
    answerAll();
    std::atomic<bool> unplugged{false};
    BARManager::setTestSeam([&](const char* step) {
        if (std::string_view(step) == "progress" && !unplugged.exchange(true))
            device->unplug();
    });
    ASSERT_TRUE(run(false));
    EXPECT_TRUE(unplugged.load());
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().title, localized("Backup_Restore_Failed_Disconnect_Title"));
    EXPECT_EQ(presenter->requests().front().text, localized("Restore_Failed_Disconnect_Body"));
    EXPECT_EQ(listener.failed.load(), 0);
    EXPECT_FALSE(barLeftOpen());
}

TEST_F(EngineBackupRun, aRefusedRestoreEndsAsAFailedRun)
{
    backUp();
    // A master key set by hand no longer opens the backup's key.
    {
        QSettings settings(CryptKeyStore::masterKeySettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("MasterKey"), QStringLiteral("[a master key set by hand]"));
    }
    answerAll();
    ASSERT_TRUE(run(false));
    EXPECT_FALSE(engine->isVaultraWorking());
    EXPECT_FALSE(barLeftOpen());
    EXPECT_FALSE(task->procBarVC());
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Restore_Failed_Title")});
    EXPECT_EQ(listener.failed.load(), 1);
    EXPECT_TRUE(QFileInfo(SyncDirectory::syncUUIDDirectory(kBackupPhoneUUID)).isDir());
}

TEST_F(EngineBackupRun, restoreSheetDeletesTheBackupOnlyOnItsDeleteButton)
{
    struct Case
    {
        int answer;
        bool deleted;
    };
    for (const Case& c : {Case{1, false}, Case{0, false}, Case{16, false}, Case{8, true}}) {
        SCOPED_TRACE(c.answer);
        if (!QFileInfo(SyncDirectory::syncUUIDDirectory(kBackupPhoneUUID)).isDir())
            backUp();
        presenter = OBLScriptedPresenter::install();
        presenter->answer(QStringLiteral("QVBackupResultViewController_Restore"), c.answer);
        const int finishedBefore = listener.finished.load();
        ASSERT_TRUE(run(false));
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("QVBackupResultViewController_Restore")});
        EXPECT_EQ(QFileInfo(SyncDirectory::syncUUIDDirectory(kBackupPhoneUUID)).isDir(), !c.deleted);
        EXPECT_EQ(listener.finished.load() - finishedBefore, c.deleted ? 2 : 1);
    }
}

TEST_F(EngineBackupRun, aPhoneLetGoDuringARestoreStillEndsItsRun)
{
    backUp();
    presenter = OBLScriptedPresenter::install();
    answerAll();
    const std::weak_ptr<PCSyncDevice> listed = phone;
    // What the device manager does when the phone vanishes: it is taken out
    // of the list, its synchronisation stopped, and let go.
    std::atomic<bool> dropped{false};
    BARManager::setTestSeam([&](const char* step) {
        if (std::string_view(step) != "progress" || dropped.exchange(true))
            return;
        device->unplug();
        OBLMainThread::sync([&] {
            PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
            phone->stopSync();
            phone.reset();
            engine.reset();
            // The running job keeps its phone until its reports are handled.
            EXPECT_FALSE(listed.expired());
        });
    });
    phone->restore(kBackupPhoneUUID, false);
    task = phone->deviceOperation()->vaultraOp();
    ASSERT_TRUE(task);
    ASSERT_TRUE(pumpUntil([&] { return task->isFinished(); }));
    settle();
    ASSERT_TRUE(pumpUntil([&] {
        return listed.expired() && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
    }));
    EXPECT_TRUE(dropped.load());
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().text, localized("Restore_Failed_Disconnect_Body"));
    EXPECT_EQ(listener.failed.load(), 0);
    EXPECT_FALSE(barLeftOpen());
}
