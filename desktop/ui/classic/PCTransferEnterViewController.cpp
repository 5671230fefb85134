#include "PCTransferEnterViewController.h"

#include "BARManager.h"
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceStorageInfo.h"
#include "PCGenerallyButton.h"
#include "PCLogControl.h"
#include "PCMainWindow.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "PCProgressBarWindowController.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "PCSyncDevice.h"
#include "QVHomeSummaryLanguageTables.h"
#include "QVMessageBox.h"
#include "iPhoneMigrationManager.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPalette>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int kTEPageWidth = 760;
constexpr int kTELeft = 20;
constexpr int kTEFieldWidth = 700;
constexpr int kTERowHeight = 22;
constexpr int kTEButtonHeight = 28;
constexpr int kTEBackupTop = 140;
constexpr int kTEBackupButtonsY = 150;

const QString kTEConflictKey = QStringLiteral("kConflictMessageBody");

QString tePageText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(key));
}

PCTransferEnterViewController::TextWidth& teMeasurer()
{
    static PCTransferEnterViewController::TextWidth width = [](const QString& text, const QFont& font) {
        return HubrixConstants::widthOfString(text, &font);
    };
    return width;
}

QLabel* teBlackLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QString tePhoneUUID()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
}

PCSyncDevicePtr teMountedPhone()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
}

QString tePhoneKey(const char* suffix)
{
    return tePhoneUUID() + QString::fromLatin1(suffix);
}

void teStoreConflictLabel(const QString& text)
{
    OBLUserDefaults::setObject(kTEConflictKey, text);
    OBLUserDefaults::synchronize();
}

QString teConflictLabel()
{
    return OBLUserDefaults::objectForKey(kTEConflictKey).toString();
}

// A window goes once the call that got here (often one of its own) has
// returned.
template<class Window>
void teReleaseLater(QPointer<Window>& held)
{
    if (Window* window = held.data())
        window->deleteLater();
    held = nullptr;
}

int teShowBox(const char* titleKey, const QString& message, const QString& windowKey)
{
    return QVMessageBox::sharedQVMessageBox()->messageBox(tePageText(titleKey), 1, message, windowKey);
}

} // namespace

void PCTransferEnterViewController::setTextWidthMeasurer(TextWidth width)
{
    teMeasurer() = width ? std::move(width) : [](const QString& text, const QFont& font) {
        return HubrixConstants::widthOfString(text, &font);
    };
}

PCTransferEnterViewController::PCTransferEnterViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    const QPointer<PCTransferEnterViewController> page(this);
    // Every handler does its work on the main thread; the close requests
    // wait until the call that posted them has returned.
    const auto onMain = [page](void (PCTransferEnterViewController::*handler)()) {
        return [page, handler](const OBLNotification&) {
            OBLMainThread::async([page, handler] {
                if (page)
                    (page.data()->*handler)();
            });
        };
    };
    m_observers = {
        center->addObserver(QString::fromLatin1(PC_NOTIFICATION_BACKUP_FINISHED),
                            onMain(&PCTransferEnterViewController::backupFinished)),
        center->addObserver(QString::fromLatin1(PC_NOTIFICATION_BACKUP_FAILED),
                            onMain(&PCTransferEnterViewController::backupFinished)),
        center->addObserver(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED),
                            onMain(&PCTransferEnterViewController::backupFinished_Progress)),
        center->addObserver(QStringLiteral("closeRestoreWindow"),
                            [this](const OBLNotification&) { doCloseRestoreWindow(); }),
        center->addObserver(QStringLiteral("closeManageWindow"),
                            [this](const OBLNotification&) { doCloseManageWindow(); }),
        center->addObserver(QString::fromLatin1(PC_NOTIFICATION_AUTOBACKUP),
                            onMain(&PCTransferEnterViewController::autoBackup)),
    };
}

PCTransferEnterViewController::~PCTransferEnterViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 observer : std::as_const(m_observers))
        center->removeObserver(observer);
    releaseStepViews();
    delete m_introduceWindow.data();
    delete m_restoreWindowController.data();
    delete m_backupManagrWindowController.data();
    delete m_passwordWindowController.data();
}

void PCTransferEnterViewController::performSoon(void (PCTransferEnterViewController::*action)())
{
    // The button finishes its own click before a modal window starts.
    OBLPresenter::shared()->performAfterDelay(
        std::chrono::milliseconds(10), [page = QPointer<PCTransferEnterViewController>(this), action] {
            if (page)
                (page.data()->*action)();
        },
        this);
}

// ---- layout and state ------------------------------------------------------------

std::unique_ptr<QWidget> PCTransferEnterViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(nibName));
    view->resize(kTEPageWidth, 400);
    QLabel* watch = teBlackLabel(view.get(), tePageText("Transfer_iPhone_Title"), "iPhoneWatchField");
    watch->setGeometry(kTELeft, 16, kTEFieldWidth, kTERowHeight);
    QLabel* multiLine = teBlackLabel(view.get(), tePageText("Transfer_iPhone"), "iPhoneMultiLineFiled");
    multiLine->setWordWrap(true);
    multiLine->setGeometry(kTELeft, 42, kTEFieldWidth, 44);
    m_iPhoneTransferButn = new PCStdButton(view.get());
    m_iPhoneTransferButn->setObjectName(QStringLiteral("iPhoneTransferButn"));
    m_iPhoneTransferButn->setIsAutoResize(true);
    m_iPhoneTransferButn->setGeometry(kTELeft, 92, 140, kTEButtonHeight);
    m_iPhoneTransferButn->setTitle(tePageText("View_Tutorial"));
    connect(m_iPhoneTransferButn.data(), &PCStdButton::clicked, this, [this] { openiPhoneTransferViewAction(); });

    m_backupView = new QWidget(view.get());
    m_backupView->setObjectName(QStringLiteral("backupView"));
    m_backupView->setGeometry(0, kTEBackupTop, kTEPageWidth, 200);
    teBlackLabel(m_backupView, tePageText("Backup_restore_Title"), "vaultraField")->setGeometry(kTELeft, 0, kTEFieldWidth, kTERowHeight);
    QLabel* description = teBlackLabel(m_backupView, tePageText("Backup_Restore_Description"), "bRDescriptionField");
    description->setWordWrap(true);
    description->setGeometry(kTELeft, 26, kTEFieldWidth, 40);
    const auto checkBox = [&](const char* name, int y) {
        auto* box = new PCStdCheckBox(m_backupView);
        box->setObjectName(QString::fromLatin1(name));
        box->setTitle(QString(), QApplication::font());
        box->setGeometry(kTELeft, y, 20, kTERowHeight);
        return box;
    };
    m_includeButn = checkBox("includeButn", 70);
    connect(m_includeButn.data(), &PCStdCheckBox::clicked, this, [this] {
        m_includeButn->mouseDown_SetState();
        includeAction();
    });
    teBlackLabel(m_backupView, tePageText("Restore_Backup_File"), "includeField")->setGeometry(kTELeft + 24, 70, kTEFieldWidth - 24, kTERowHeight);
    m_backupConnectButn = checkBox("backupConnectButn", 96);
    connect(m_backupConnectButn.data(), &PCStdCheckBox::clicked, this, [this] {
        m_backupConnectButn->mouseDown_SetState();
        backUpConnect();
    });
    m_backupConnectField = teBlackLabel(m_backupView, tePageText("Backup_restore_Autobackup"), "backupConnectField");
    m_backupConnectField->setGeometry(kTELeft + 24, 96, kTEFieldWidth - 24, kTERowHeight);
    m_lastbackupField = teBlackLabel(m_backupView, QString(), "lastbackupField");
    m_lastbackupField->setGeometry(kTELeft, 122, kTEFieldWidth, kTERowHeight);
    const auto button = [&](const char* name, void (PCTransferEnterViewController::*action)()) {
        auto* push = new PCGenerallyButton(m_backupView);
        push->setObjectName(QString::fromLatin1(name));
        push->setGeometry(kTELeft, kTEBackupButtonsY, 100, kTEButtonHeight);
        connect(push, &PCGenerallyButton::clicked, this, [this, action] { (this->*action)(); });
        return push;
    };
    m_backupButn = button("backupButn", &PCTransferEnterViewController::backUpAction);
    m_restoreButn = button("restoreButn", &PCTransferEnterViewController::restoreAction);
    m_manageButn = button("manageButn", &PCTransferEnterViewController::manageAction);

    // Long labels wrap; what sits below them moves down by a line's gap.
    QFont font = QApplication::font();
    font.setPointSize(13);
    const auto moveDown = [](QWidget* widget, int by) { widget->move(widget->x(), widget->y() + by); };
    const auto buttonsTo = [this](int y) {
        for (QWidget* push : {static_cast<QWidget*>(m_backupButn.data()), static_cast<QWidget*>(m_restoreButn.data()),
                              static_cast<QWidget*>(m_manageButn.data())})
            push->move(push->x(), y);
    };
    if (teMeasurer()(tePageText("Restore_Backup_File"), font) > wrapWidth) {
        for (QWidget* widget : {static_cast<QWidget*>(m_backupConnectField.data()),
                                static_cast<QWidget*>(m_backupConnectButn.data()),
                                static_cast<QWidget*>(m_lastbackupField.data())})
            moveDown(widget, 10);
        buttonsTo(m_backupButn->y() + 10);
    }
    if (teMeasurer()(tePageText("Backup_restore_Autobackup"), font) > wrapWidth) {
        moveDown(m_lastbackupField, 10);
        buttonsTo(m_backupButn->y() + 10);
    }
    updateTransferInfo();
    updateLastBackup();
    for (const auto& [push, key] : {std::pair{m_backupButn.data(), "Backup_Btn_text"},
                                    std::pair{m_restoreButn.data(), "Restore_Btn_text"},
                                    std::pair{m_manageButn.data(), "Backup_restore_Manage_Btn_text"}}) {
        push->setIsAutoResize(true);
        push->setTitle(tePageText(key));
    }
    initVaultraFrame();
    initBackupButn();
    m_stopImport = false;
    return view;
}

void PCTransferEnterViewController::initVaultraFrame()
{
    if (!m_backupButn)
        return;
    const auto after = [](const QWidget& left) {
        return int(std::lround(float(left.x()) + float(left.width()) + 20.0f));
    };
    m_restoreButn->move(after(*m_backupButn), m_restoreButn->y());
    m_manageButn->move(after(*m_restoreButn), m_manageButn->y());
}

void PCTransferEnterViewController::activate()
{
    PCMediaViewController::activate();
    view();
    if (m_backupView)
        m_backupView->setHidden(!PCDeviceMgr::sharedPCDeviceMgr()->canVaultraByDeviceUUID(tePhoneUUID()));
}

bool PCTransferEnterViewController::isFileCapable() const
{
    const PCSyncDevicePtr phone = teMountedPhone();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!phone || phone->deviceStorage().isEmpty() || !device)
        return false;
    const auto storages = device->storageInfoList();
    return std::any_of(storages.cbegin(), storages.cend(),
                       [](const auto& storage) { return storage && storage->storageType() == internalStorageKey; });
}

void PCTransferEnterViewController::updateTransferInfo()
{
    if (!m_backupView)
        return;
    // A phone mounted after the page showed brings its backup half with it.
    m_backupView->setHidden(!PCDeviceMgr::sharedPCDeviceMgr()->canVaultraByDeviceUUID(tePhoneUUID()));
    if (tePhoneUUID().isEmpty()) {
        m_iPhoneTransferButn->setEnabled(false);
        for (PCStdCheckBox* box : {m_includeButn.data(), m_backupConnectButn.data()}) {
            box->setEnabled(false);
            box->setState(0);
        }
        closeWindow();
        OBLUserDefaults::synchronize();
        return;
    }
    const PCSyncDevicePtr phone = teMountedPhone();
    m_iPhoneTransferButn->setEnabled(bool(phone));
    const QString needFile = tePhoneKey("VaultraNeedFile");
    if (isFileCapable()) {
        m_includeButn->setEnabled(true);
        if (OBLUserDefaults::contains(needFile)) {
            const bool value = OBLUserDefaults::objectForKey(needFile).toBool();
            BARManager::sharedBARManager()->setNeedFile(value);
            m_includeButn->setState(value ? 1 : 0);
        } else {
            m_includeButn->setState(0);
            OBLUserDefaults::setObject(needFile, false);
        }
    } else {
        m_includeButn->setEnabled(false);
        m_includeButn->setState(0);
        OBLUserDefaults::setObject(needFile, false);
    }
    const QString automatic = tePhoneKey("AutomaticallyVaultra");
    if (phone && !phone->deviceStorage().isEmpty()) {
        m_backupConnectButn->setEnabled(true);
        if (OBLUserDefaults::contains(automatic)) {
            m_backupConnectButn->setState(OBLUserDefaults::objectForKey(automatic).toBool() ? 1 : 0);
        } else {
            m_backupConnectButn->setState(0);
            OBLUserDefaults::setObject(automatic, false);
        }
    } else {
        m_backupConnectButn->setEnabled(false);
        m_backupConnectButn->setState(0);
        OBLUserDefaults::setObject(automatic, false);
    }
    OBLUserDefaults::synchronize();
}

void PCTransferEnterViewController::updateLastBackup()
{
    if (!m_lastbackupField)
        return;
    const PCSyncDevicePtr phone = teMountedPhone();
    const QString last = phone ? BARManager::getLastBackupTime(phone->device()) : QString();
    m_lastbackupField->setText(QStringLiteral("%1 %2").arg(tePageText("Backup_restore_Manage_LastUpdate_text"),
                                                          last.isEmpty() ? tePageText("Unknown") : last));
}

QString PCTransferEnterViewController::changeLastBackupDateToLocalizable(const QString& text)
{
    if (text.isNull())
        return text;
    const QStringList languages = QLocale().uiLanguages();
    for (const QString& language : languages) {
        const auto table = QVHomeSummaryLanguageTables::localizableTable(language);
        if (!table || text != table->value(QStringLiteral("NO_SYNC_HISTROY")))
            continue;
        PCLogControl::outputLog("backupDate is null, last language is:(%s),change to localizable(%s)",
                                qPrintable(language), qPrintable(languages.value(0)));
        return tePageText("NO_SYNC_HISTROY");
    }
    return text;
}

bool PCTransferEnterViewController::backupOrRestoreRuns() const
{
    const QString label = teConflictLabel();
    return MessageBody::sharedMessageBody()->isTaskRun()
           && (label == tePageText("Restore_BackupFile") || label == tePageText("Restore_Btn_text"));
}

void PCTransferEnterViewController::initBackupButn()
{
    if (!m_backupButn)
        return;
    if (backupOrRestoreRuns()) {
        enableBackupButn(false);
        return;
    }
    m_backupButn->setEnabled(true);
    const bool anyBackup = BARManager::getRestoreList().has_value();
    m_restoreButn->setEnabled(anyBackup);
    m_manageButn->setEnabled(anyBackup);
    if (tePhoneUUID().isEmpty())
        return;
    m_includeButn->setEnabled(isFileCapable());
}

void PCTransferEnterViewController::enableBackupButn(bool enable)
{
    if (!m_backupButn)
        return;
    if (enable) {
        initBackupButn();
        return;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{m_backupButn, m_restoreButn, m_manageButn, m_includeButn})
        control->setEnabled(false);
}

void PCTransferEnterViewController::includeAction()
{
    const bool on = m_includeButn && m_includeButn->state() == 1;
    BARManager::sharedBARManager()->setNeedFile(on);
    OBLUserDefaults::setObject(tePhoneKey("VaultraNeedFile"), on);
    OBLUserDefaults::synchronize();
}

void PCTransferEnterViewController::backUpConnect()
{
    OBLUserDefaults::setObject(tePhoneKey("AutomaticallyVaultra"), m_backupConnectButn && m_backupConnectButn->state() == 1);
    OBLUserDefaults::synchronize();
}

// ---- backup ----------------------------------------------------------------------

void PCTransferEnterViewController::backUpAction()
{
    performSoon(&PCTransferEnterViewController::dlDoBackupAction);
}

bool PCTransferEnterViewController::existBackup() const
{
    const QString uuid = tePhoneUUID();
    const auto backups = BARManager::getRestoreList();
    if (uuid.isEmpty() || !backups)
        return false;
    return std::any_of(backups->cbegin(), backups->cend(),
                       [&](const DeviceInfo& record) { return record.deviceUUID() == uuid; });
}

void PCTransferEnterViewController::dlDoBackupAction()
{
    const bool import = runningImport();
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRun() && !import) {
        teShowBox("Unable_Backup", busy->loadingMessageBodyFromTask(), QStringLiteral("Unable_Backup"));
        return;
    }
    if (import)
        stopImport();
    if (existBackup()) {
        startBackup(nullptr);
        return;
    }
    const PCSyncDevicePtr phone = teMountedPhone();
    showPasswordWindow(QVPassWordState::CreateBackup,
                       {{QStringLiteral("DeviceName"), phone ? phone->deviceName() : QString()}});
}

void PCTransferEnterViewController::showPasswordWindow(int viewType, const QVariantMap& dataInfo)
{
    if (!m_passwordWindowController) {
        m_passwordWindowController =
            new PCPassWordWindowController(QString::fromLatin1(PCPassWordWindowController::nibName), viewType, dataInfo);
        m_passwordWindowController->setParent(this);
        m_passwordWindowController->setPasswordWindowDelegate(this);
    } else {
        m_passwordWindowController->loadData(dataInfo);
        m_passwordWindowController->loadView(viewType);
    }
    m_passwordWindowController->runModal();
}

void PCTransferEnterViewController::closePasswordWindow()
{
    if (m_passwordWindowController)
        m_passwordWindowController->closeWindow();
}

QString PCTransferEnterViewController::passwordWindowUUID() const
{
    return m_passwordWindowController
               ? m_passwordWindowController->pullInfo().value(QStringLiteral("DeviceUUID")).toString()
               : QString();
}

void PCTransferEnterViewController::cbOKDelegate(PCPassWordWindowController&, const QVariantMap& pushData)
{
    closePasswordWindow();
    startBackup(&pushData);
}

void PCTransferEnterViewController::startBackup(const QVariantMap* dataInfo)
{
    teStoreConflictLabel(tePageText("Restore_BackupFile"));
    enableBackupButn(false);
    const PCSyncDevicePtr phone = teMountedPhone();
    const QString uuid = phone ? phone->deviceUUID() : tePhoneUUID();
    if (uuid.isEmpty()) {
        PCLogControl::outputLog("PCTransferEnterViewController startBackup without a phone UUID, nothing started");
        enableBackupButn(true);
        return;
    }
    if (dataInfo) {
        changePassword(dataInfo->value(QStringLiteral("Password")).toString(),
                       dataInfo->value(QStringLiteral("Require")).toInt() != 0, uuid);
    }
    if (phone)
        phone->backup();
}

void PCTransferEnterViewController::changePassword(const QString& password, bool isProtected, const QString& uuid)
{
    // Whether a password was given, never the password itself.
    PCLogControl::outputLog("password:(%s) protected:(%i) uuid:(%s)", password.isEmpty() ? "empty" : "set",
                            int(isProtected), qPrintable(uuid));
    if (uuid.isEmpty()) {
        PCLogControl::outputLog("PCTransferEnterViewController changePassword without a backup UUID, not changed");
        return;
    }
    const auto engine = BARManager::sharedBARManager();
    // Setting a password marks the backup protected; the flag that follows
    // is the final one.
    engine->setPassword(password, uuid);
    engine->needPasswordProtected(isProtected, uuid);
}

// ---- restore ---------------------------------------------------------------------

void PCTransferEnterViewController::restoreAction()
{
    performSoon(&PCTransferEnterViewController::dlDoRestoreWindowAction);
}

void PCTransferEnterViewController::dlDoRestoreWindowAction()
{
    if (!m_restoreWindowController) {
        m_restoreWindowController = new PCRestoreWindowController;
        m_restoreWindowController->setParent(this);
        m_restoreWindowController->setRestoreDelegate(this);
    } else {
        m_restoreWindowController->loadTableViewData();
        m_restoreWindowController->refreshTableViewSelect();
    }
    m_restoreWindowController->runModal();
}

void PCTransferEnterViewController::shouleStopImport(PCRestoreWindowController&)
{
    stopImport();
}

void PCTransferEnterViewController::startRestore(PCRestoreWindowController&, const QVariantMap& dataInfo)
{
    if (dataInfo.isEmpty())
        return;
    if (dataInfo.value(QStringLiteral("Require")).toInt() == 0) {
        restoreThread(dataInfo);
        return;
    }
    showPasswordWindow(QVPassWordState::PasswordRequire, dataInfo);
}

void PCTransferEnterViewController::prOKDelegate(PCPassWordWindowController&, const QVariantMap& pushData)
{
    restoreThread(pushData);
}

void PCTransferEnterViewController::restoreThread(const QVariantMap& dataInfo)
{
    QVariantMap source = dataInfo;
    if (dataInfo.value(QStringLiteral("Require")).toInt() != 0 && m_passwordWindowController) {
        source = m_passwordWindowController->pullInfo();
        closePasswordWindow();
    }
    const QString uuid = source.value(QStringLiteral("DeviceUUID")).toString();
    const bool overWrite = source.value(QStringLiteral("OverWrite")).toInt() != 0;
    OBLNotificationCenter::defaultCenter()->post(QStringLiteral("closeRestoreWindow"));
    if (uuid.isEmpty()) {
        PCLogControl::outputLog("PCTransferEnterViewController restore without a backup UUID, nothing started");
        return;
    }
    teStoreConflictLabel(tePageText("Restore_Btn_text"));
    if (const PCSyncDevicePtr phone = teMountedPhone())
        phone->restore(uuid, overWrite);
    if (m_restoreWindowController)
        enableBackupButn(false);
}

// ---- management ------------------------------------------------------------------

void PCTransferEnterViewController::manageAction()
{
    performSoon(&PCTransferEnterViewController::dlDoManageWindowAction);
}

void PCTransferEnterViewController::dlDoManageWindowAction()
{
    if (!m_backupManagrWindowController) {
        m_backupManagrWindowController = new PCBackupManageWindowController;
        m_backupManagrWindowController->setParent(this);
        m_backupManagrWindowController->setBackupManageDelegate(this);
    } else {
        m_backupManagrWindowController->loadIndexedFolders();
        m_backupManagrWindowController->selectArrController();
    }
    m_backupManagrWindowController->runModal();
}

void PCTransferEnterViewController::editBackupFiles(PCBackupManageWindowController&, const QVariantMap& dataInfo)
{
    showPasswordWindow(QVPassWordState::EditBackup, dataInfo);
}

void PCTransferEnterViewController::afterPasswordChange(const QString& password, bool isProtected, int changeType)
{
    const QString uuid = passwordWindowUUID();
    closePasswordWindow();
    if (uuid.isEmpty()) {
        // Nothing to protect: neither the engine's record nor a backup is
        // touched.
        PCLogControl::outputLog("PCTransferEnterViewController password change without a backup UUID, ignored");
        OBLNotificationCenter::defaultCenter()->post(QStringLiteral("closeManageWindow"));
        return;
    }
    changePassword(password, isProtected, uuid);
    OBLNotificationCenter::defaultCenter()->post(QStringLiteral("closeManageWindow"));
    dlDoBackupAction();
    // The report at the end of that backup names the change.
    if (const PCSyncDevicePtr phone = teMountedPhone())
        phone->deviceOperation()->showBARChangePasswordType(changeType);
}

void PCTransferEnterViewController::toOKDelegate(PCPassWordWindowController&, const QVariantMap& pushData)
{
    const bool require = pushData.value(QStringLiteral("Require")).toInt() != 0;
    afterPasswordChange(pushData.value(QStringLiteral("Password")).toString(), require, require ? 2 : 1);
}

void PCTransferEnterViewController::cOKDelegate(PCPassWordWindowController&, const QVariantMap& pushData)
{
    afterPasswordChange(pushData.value(QStringLiteral("Password")).toString(), true, 3);
}

void PCTransferEnterViewController::ebOKDelegate(PCPassWordWindowController&, const QVariantMap&)
{
    closePasswordWindow();
}

void PCTransferEnterViewController::startRemoveBackupFiles(PCBackupManageWindowController&)
{
    if (m_backupManagrWindowController)
        enableBackupButn(false);
}

void PCTransferEnterViewController::stopRemoveBackupFiles(PCBackupManageWindowController&)
{
    if (m_backupManagrWindowController)
        enableBackupButn(true);
}

// ---- import pause ----------------------------------------------------------------

bool PCTransferEnterViewController::runningImport() const
{
    const QString label = teConflictLabel();
    return !label.isEmpty() && (label == tePageText("SETTING_IMPORT") || label == tePageText("Refresh_Library"));
}

void PCTransferEnterViewController::stopImport()
{
    m_stopImport = true;
    if (PCMainWindow* window = PCMainWindow::mainWindowReference()) {
        if (const auto& strip = window->progressBarWindow())
            strip->stopProgressAction();
    }
    PCLogControl::outputLog("PCTransferEnterViewController stopMonitor");
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (const int task : {int(PCMediaMonitor::ImportingTask), int(PCMediaMonitor::LibraryTask)}) {
        if (const auto monitorTask = monitor->mediaMonitorTask(task))
            monitorTask->stopMonitor();
    }
}

void PCTransferEnterViewController::startImport()
{
    if (!m_stopImport)
        return;
    m_stopImport = false;
    PCLogControl::outputLog("PCTransferEnterViewController resumeMonitor");
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (const int task : {int(PCMediaMonitor::ImportingTask), int(PCMediaMonitor::LibraryTask)}) {
        if (const auto monitorTask = monitor->mediaMonitorTask(task))
            monitorTask->resumeMonitor();
    }
    teStoreConflictLabel(tePageText("Refresh_Library"));
    PCMediaOperation::sharedPCMediaOperation()->refreshLibrary();
}

void PCTransferEnterViewController::resumeImportUnlessBusy()
{
    if (!m_stopImport || backupOrRestoreRuns())
        return;
    startImport();
}

// ---- ends of runs ----------------------------------------------------------------

void PCTransferEnterViewController::updateWhenFinishedTask(bool finished)
{
    enableBackupButn(true);
    updateLastBackup();
    if (finished)
        startImport();
}

void PCTransferEnterViewController::backupFinished()
{
    updateWhenFinishedTask(true);
}

void PCTransferEnterViewController::backupFinished_Progress()
{
    updateWhenFinishedTask(false);
}

void PCTransferEnterViewController::autoBackup()
{
    enableBackupButn(false);
}

void PCTransferEnterViewController::doCloseRestoreWindow()
{
    OBLMainThread::async([page = QPointer<PCTransferEnterViewController>(this)] {
        if (page)
            page->doCloseRestoreWindowOnMain();
    });
}

void PCTransferEnterViewController::doCloseManageWindow()
{
    OBLMainThread::async([page = QPointer<PCTransferEnterViewController>(this)] {
        if (page)
            page->doCloseManageWindowOnMain();
    });
}

void PCTransferEnterViewController::doCloseRestoreWindowOnMain()
{
    if (!m_restoreWindowController)
        return;
    m_restoreWindowController->closeWindow();
    teReleaseLater(m_restoreWindowController);
}

void PCTransferEnterViewController::doCloseManageWindowOnMain()
{
    if (!m_backupManagrWindowController)
        return;
    m_backupManagrWindowController->doneAction();
    teReleaseLater(m_backupManagrWindowController);
}

void PCTransferEnterViewController::closeWindow()
{
    if (m_iPhoneTransferButn)
        m_iPhoneTransferButn->setDown(false);
    releaseStepViews();
    if (m_introduceWindow) {
        m_introduceWindow->cancel();
        teReleaseLater(m_introduceWindow);
    }
    if (m_restoreWindowController) {
        m_restoreWindowController->cancelAction();
        teReleaseLater(m_restoreWindowController);
    }
    if (m_backupManagrWindowController) {
        m_backupManagrWindowController->doneAction();
        teReleaseLater(m_backupManagrWindowController);
    }
    if (m_passwordWindowController) {
        if (m_passwordWindowController->showWindow())
            m_passwordWindowController->closeWindow();
        teReleaseLater(m_passwordWindowController);
    }
    resumeImportUnlessBusy();
}

// ---- iPhone transfer -------------------------------------------------------------

void PCTransferEnterViewController::openiPhoneTransferViewAction()
{
    const bool import = runningImport();
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRun() && !import) {
        ShowMessageBox(tePageText("Unable_iPhone_data_transfer"), 1, busy->loadingMessageBodyFromTask());
        return;
    }
    if (import)
        stopImport();
    performSoon(&PCTransferEnterViewController::dlDoiPhoneTransferViewAction);
}

void PCTransferEnterViewController::dlDoiPhoneTransferViewAction()
{
    if (m_introduceWindow) {
        m_introduceWindow->cancel();
        teReleaseLater(m_introduceWindow);
    }
    auto* window = new PCTransferIntroduceWindowController;
    window->setParent(this);
    window->setEnterview(this);
    m_introduceWindow = window;
    window->runModal();
    // However the window went, an import this page paused for it comes back
    // unless the page's own backup or restore holds it (the copy itself
    // gives it back when it ends).
    if (!iPhoneMigrationRuns())
        resumeImportUnlessBusy();
}

bool PCTransferEnterViewController::iPhoneMigrationRuns()
{
    return iPhoneMigrationManager::sharediPhoneMigrationManager()->isWorking();
}

void PCTransferEnterViewController::showStepView(PCMediaViewController& shown)
{
    if (m_introduceWindow)
        m_introduceWindow->showStep(shown.view());
}

void PCTransferEnterViewController::doWindowNext()
{
    if (!pathForbackupIsExist()) {
        openNobackupWindow();
        return;
    }
    if (m_introduceWindow && m_introduceWindow->introduceView()) {
        QWidget* introduction = m_introduceWindow->introduceView();
        introduction->hide();
        introduction->setParent(nullptr);
        introduction->deleteLater();
    }
    openTableWindow();
}

void PCTransferEnterViewController::openNobackupWindow()
{
    if (!m_noBackupViewController) {
        m_noBackupViewController = OBLViewController::make<PCNoBackupIntroduceViewController>();
        m_noBackupViewController->setNoBackupDelegate(this);
    }
    showStepView(*m_noBackupViewController);
}

void PCTransferEnterViewController::openTableWindow()
{
    if (!m_tableViewController) {
        m_tableViewController = OBLViewController::make<PCTransferTableViewController>();
        m_tableViewController->setTableDelegate(this);
    }
    m_tableViewController->loadIndexedFolders();
    m_tableViewController->activate();
    showStepView(*m_tableViewController);
}

void PCTransferEnterViewController::openDetailWindow()
{
    if (!m_detailViewController) {
        m_detailViewController = OBLViewController::make<PCTransferDetailViewController>();
        m_detailViewController->setDetailDelegate(this);
    }
    m_detailViewController->updateTransferDetailInfo();
    showStepView(*m_detailViewController);
}

void PCTransferEnterViewController::releaseStepViews()
{
    const auto release = [](auto& controller) {
        if (!controller)
            return;
        controller->deactivate();
        if (controller->isViewLoaded()) {
            controller->view()->hide();
            controller->releaseViewFromParent();
        }
        // A step view may be inside its own button's handling: it goes once
        // that has returned.
        OBLMainThread::async([gone = std::move(controller)]() mutable { gone.reset(); });
        controller.reset();
    };
    release(m_noBackupViewController);
    release(m_tableViewController);
    release(m_detailViewController);
}

int PCTransferEnterViewController::showMigrationBox(const char* titleKey, const char* messageKey,
                                                    const QString& windowKey)
{
    return teShowBox(titleKey, tePageText(messageKey), windowKey);
}

void PCTransferEnterViewController::reloadBackupTable()
{
    if (m_tableViewController)
        m_tableViewController->loadIndexedFolders();
}

void PCTransferEnterViewController::startBgGracenote()
{
    if (PCMainWindow* window = PCMainWindow::mainWindowReference())
        window->startBgGracenote();
}
