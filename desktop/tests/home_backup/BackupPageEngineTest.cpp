// The backup page's flows with the real backup engine against tervane-host
// behind a folder phone listed by the device manager, a temporary backup
// root and the scripted presenter, which fills and presses the dialogs'
// own widgets: a first backup asks for a password, a second asks nothing,
// a protected restore asks for the right password, and protection turned
// off in the management window is written by a new backup.
#include "../EventMakingStop.h"
#include "BARManager.h"
#include "BREFileBackup.h"
#include "BackupDefaults.h"
#include "DeviceInfo.h"
#include "FolderDevice.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "QVBackupResultViewController.h"
#include "QVTransferViewController.h"
#include "RUDURContactsService.h"
#include "SyncDirectory.h"
#include "TervaneHostRunner.h"
#include "VaultraOp.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const QString kPhoneUUID = QStringLiteral("5a1e7f00-c0de-4b1d-8e57-0000000000c2");
const QString kPassword = QStringLiteral("abcd1234");

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString());
}

// A library import that holds the queue until released, cancelled or not
// (a backup being queued cancels a running import).
class HeldImport : public QVOBLTask
{
public:
    HeldImport() : QVOBLTask(TaskTypeImport) {}
    void release()
    {
        const std::scoped_lock lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::atomic<bool> started{false};

protected:
    void main() override
    {
        started.store(true);
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_released; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
};

template<class T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

QString shownError(QWidget& window, const char* viewName)
{
    QWidget* view = child<QWidget>(window, viewName);
    QLabel* error = view ? view->findChild<QLabel*>(QStringLiteral("errorField")) : nullptr;
    return error && !error->isHidden() ? error->text() : QString();
}

} // namespace

class BackupPageEngine : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        PCLogControl::setTestLineSink([this](const std::string& line) {
            const std::scoped_lock lock(logMutex);
            logLines.append(QString::fromStdString(line));
        });
        presenter = OBLScriptedPresenter::install();
        BackupDefaults::setObject(SyncDirectory::backupPathKey, QDir(homePath()).filePath(QStringLiteral("OBLBackup")));
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        device->setIdentity(kPhoneUUID, QStringLiteral("Zelto C2"), QStringLiteral("Page phone"));
        seedContacts();
        BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 40); });
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("Page phone"));
        phone->setDeviceState(3);
        engine = phone->deviceOperation();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        page = OBLViewController::make<QVTransferViewController>();
        page->view();
    }
    void TearDown() override
    {
        pumpUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); });
        settle();
        page.reset();
        settle();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        engine.reset();
        phone.reset();
        BREFileBackup::setFreeSpaceSource({});
        OBLSingleton<BARManager>::reset();
        device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
        stopEventMaking();
        PCLogControl::setTestLineSink({});
        OBLHomeTest::TearDown();
    }

    void seedContacts()
    {
        const auto root = WSXMLDocument::rootElementWithData(
            QStringLiteral("<rawContacts xmlns=\"urn:pavex:ruv:webservices\"><PSRawContact><metadata>"
                           "<sAccountName>vorl</sAccountName><sAccountType>com.zelto.android.vorl</sAccountType>"
                           "</metadata><structuredName><sGivenName>Given</sGivenName>"
                           "<sFamilyName>Family</sFamilyName></structuredName></PSRawContact></rawContacts>")
                .toUtf8(),
            nullptr);
        ASSERT_TRUE(root);
        const auto body = WSCollectionOfPSRawContact::initFromXML(*root);
        ASSERT_TRUE(body);
        OBLError error;
        ASSERT_TRUE(RUDURContactsServiceAddRawContacts(*device, *body, 120, &error))
            << qPrintable(error.localizedDescription());
    }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
        }
    }

    template<class Done>
    static bool pumpUntil(Done done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The run the page queued, worked off with every report it made handled.
    bool finishRun()
    {
        const auto task = engine->vaultraOp();
        if (!task || !pumpUntil([&] { return task->isFinished(); }))
            return false;
        settle();
        return pumpUntil([&] {
            return !engine->isVaultraWorking() && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }

    // A protected backup of the phone, made as the page makes a first one.
    void protectedBackup()
    {
        presenter->answer(QStringLiteral("QVBackupResultViewController_Backup"), 1);
        page->startBackup(QVariantMap{{QStringLiteral("Password"), kPassword}, {QStringLiteral("Require"), true}});
        ASSERT_TRUE(finishRun());
        presenter = OBLScriptedPresenter::install();
    }

    std::optional<DeviceInfo> record() const
    {
        for (const DeviceInfo& backup : BARManager::getRestoreList().value_or(QList<DeviceInfo>())) {
            if (backup.deviceUUID() == kPhoneUUID)
                return backup;
        }
        return std::nullopt;
    }

    QStringList keysShown() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    QStringList logged() const
    {
        const std::scoped_lock lock(logMutex);
        return logLines;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    PCSyncDevicePtr phone;
    std::shared_ptr<PCDeviceOperation> engine;
    std::shared_ptr<QVTransferViewController> page;
    mutable std::mutex logMutex;
    QStringList logLines;
};

TEST_F(BackupPageEngine, aFirstBackupAsksForAPasswordAndASecondAsksNothing)
{
    QStringList errors;
    presenter->answerWindow(QStringLiteral("Create_backup"), [&](QDialog& window) {
        child<QCheckBox>(window, "cbRequire")->setChecked(true);
        child<QPushButton>(window, "cbOk")->click();
        for (const QString& typed : {QStringLiteral("abc"), kPassword}) {
            child<QLineEdit>(window, "cpPassword")->setText(typed);
            child<QLineEdit>(window, "cpReenter")->setText(typed);
            child<QPushButton>(window, "cpOk")->click();
            errors.append(shownError(window, "createPasswordView"));
        }
        return window.result();
    });
    QString categories;
    presenter->answerWindow(QStringLiteral("QVBackupResultViewController_Backup"), [&](QDialog& window) {
        categories = child<QTextEdit>(window, "mainField")->toPlainText();
        return 1;
    });
    presenter->answer(QStringLiteral("Unable_Backup"), 1);
    // The queue is held, so the backup waits in it.
    const auto held = std::make_shared<HeldImport>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(held);
    ASSERT_TRUE(pumpUntil([&] { return held->started.load(); }));

    page->dlDoBackupAction();
    EXPECT_EQ(errors, (QStringList{localized("Invalid_Password_Length"), QString()}));
    const auto task = engine->vaultraOp();
    ASSERT_TRUE(task);
    EXPECT_FALSE(task->isExecuting());
    EXPECT_EQ(task->opType(), QVOBLTask::TaskTypeBackup);
    EXPECT_TRUE(MessageBody::sharedMessageBody()->isTaskVaultraRun());
    // A second one is refused while the first waits.
    page->dlDoBackupAction();
    EXPECT_EQ(keysShown(), (QStringList{QStringLiteral("Create_backup"), QStringLiteral("Unable_Backup")}));
    held->release();
    ASSERT_TRUE(finishRun());

    EXPECT_EQ(task->opType(), QVOBLTask::TaskTypeBackup);
    const auto backup = record();
    ASSERT_TRUE(backup);
    EXPECT_TRUE(backup->passwordProtected());
    EXPECT_TRUE(backup->checkPassword(kPassword));
    // The sheet lists what was done in code order.
    const QStringList names{localized("BRReport_Contact"),  localized("BRReport_Calendar"),
                            localized("BRReport_Message"),  localized("BRReport_Music"),
                            localized("Gallery"),           localized("BRReport_Wallpaper"),
                            localized("BRReport_Bookmark"), localized("BRReport_Callog"),
                            localized("BRReport_Document"), localized("BRReport_Penlo"),
                            localized("BRReport_Clock"),    localized("BRReport_Weather"),
                            localized("BRReport_Settings")};
    const QStringList lines = categories.split(QLatin1Char('\n'));
    ASSERT_FALSE(categories.isEmpty());
    qsizetype previous = -1;
    for (const QString& line : lines) {
        const qsizetype position = names.indexOf(line);
        EXPECT_GT(position, previous) << qPrintable(line);
        previous = position;
    }
    EXPECT_EQ(lines.first(), localized("BRReport_Contact"));

    // The backup is in the backup root.
    const QString root = BackupDefaults::objectForKey(SyncDirectory::backupPathKey).toString();
    EXPECT_TRUE(QFileInfo::exists(root + u'/' + kPhoneUUID + u'/' + DeviceInfo::fileName));

    // The second backup of the phone, from the page's button, which the end
    // of the first enabled again, asks nothing and keeps the protection.
    presenter = OBLScriptedPresenter::install();
    presenter->answer(QStringLiteral("QVBackupResultViewController_Backup"), 1);
    auto* backupButton = child<QPushButton>(*page->view(), "backupButn");
    ASSERT_TRUE(pumpUntil([&] { return backupButton->isEnabled(); }));
    const auto first = engine->vaultraOp();
    backupButton->click();
    ASSERT_TRUE(pumpUntil([&] { return engine->vaultraOp() != first; }));
    ASSERT_TRUE(finishRun());
    EXPECT_EQ(keysShown(), QStringList{QStringLiteral("QVBackupResultViewController_Backup")});
    EXPECT_TRUE(record()->passwordProtected());

    const QStringList lines2 = logged();
    EXPECT_TRUE(lines2.contains(QStringLiteral("password:(set) protected:(1) uuid:(%1)").arg(kPhoneUUID)));
    for (const QString& line : lines2)
        EXPECT_FALSE(line.contains(kPassword)) << qPrintable(line);
}

TEST_F(BackupPageEngine, aProtectedRestoreAsksForTheRightPassword)
{
    protectedBackup();
    presenter->answerWindow(QStringLiteral("QVRestoreViewController"), [](QDialog& window) {
        child<QPushButton>(window, "restoreButn")->click();
        return 1;
    });
    QStringList errors;
    presenter->answerWindow(QStringLiteral("Password_required"), [&](QDialog& window) {
        for (const QString& typed : {QStringLiteral("wrong123"), kPassword}) {
            child<QLineEdit>(window, "prPassword")->setText(typed);
            child<QPushButton>(window, "prOk")->click();
            errors.append(shownError(window, "passwordRequireView"));
        }
        return window.result();
    });
    presenter->answer(QStringLiteral("QVBackupResultViewController_Restore"), 1);
    // The backup's run stays the engine's until the restore's takes its
    // place, which the page queues after the password window.
    const auto backupRun = engine->vaultraOp();
    page->dlDoRestoreWindowAction();
    ASSERT_TRUE(pumpUntil([&] { return engine->vaultraOp() && engine->vaultraOp() != backupRun; }));
    ASSERT_TRUE(finishRun());

    EXPECT_EQ(errors, (QStringList{localized("Backup_Password_Incorrect_Body"), QString()}));
    EXPECT_FALSE(engine->vaultraOp()->isBackup());
    EXPECT_EQ(engine->vaultraOp()->opType(), QVOBLTask::TaskTypeRestore);
    EXPECT_TRUE(keysShown().contains(QStringLiteral("QVBackupResultViewController_Restore")));
    EXPECT_FALSE(keysShown().contains(QStringLiteral("Restore_Failed_Title")));
    // Kept: only the sheet's explicit No deletes the backup.
    EXPECT_TRUE(record());
    for (const QString& line : logged())
        EXPECT_FALSE(line.contains(kPassword)) << qPrintable(line);
}

TEST_F(BackupPageEngine, turningProtectionOffStartsABackupThatWritesIt)
{
    protectedBackup();
    presenter->answerWindow(QStringLiteral("QVBackupManageViewController"), [](QDialog& window) {
        child<QPushButton>(window, "editButn")->click();
        return 1;
    });
    presenter->answerWindow(QStringLiteral("Edit_backup"), [](QDialog& window) {
        child<QCheckBox>(window, "ebRequire")->setChecked(false);
        child<QLineEdit>(window, "toPassword")->setText(kPassword);
        child<QPushButton>(window, "toOk")->click();
        return window.result();
    });
    presenter->answer(QStringLiteral("Backup_Password_Removed"), 1);
    const auto protectingRun = engine->vaultraOp();
    page->dlDoManageWindowAction();
    ASSERT_TRUE(pumpUntil([&] { return keysShown().contains(QStringLiteral("Edit_backup")); }));
    ASSERT_TRUE(pumpUntil([&] { return engine->vaultraOp() && engine->vaultraOp() != protectingRun; }));
    ASSERT_TRUE(finishRun());

    EXPECT_TRUE(keysShown().contains(QStringLiteral("Backup_Password_Removed")));
    EXPECT_FALSE(page->backupManagrVC());
    ASSERT_TRUE(record());
    EXPECT_FALSE(record()->passwordProtected());
}
