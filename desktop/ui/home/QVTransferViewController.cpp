#include "QVTransferViewController.h"

#include "QVHomeSummaryLanguageTables.h"

#include "BARManager.h"
#include "DCDevice.h"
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
#include "PCLogControl.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"
#include "OBLTaskQueue.h"
#include "QVOBLTask.h"
#include "iPhoneMigrationManager.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLocale>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <chrono>

namespace {

QString pageText(const char* key, const char* defaultText = "")
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromUtf8(defaultText));
}

QString phoneUUID()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
}

PCSyncDevicePtr connectedPhone()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
}

QString needFileKey()
{
    return phoneUUID() + QStringLiteral("VaultraNeedFile");
}

QString autoBackupKey()
{
    return phoneUUID() + QStringLiteral("AutomaticallyVaultra");
}

void storeConflictMessage(const QString& text)
{
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), text);
    OBLUserDefaults::synchronize();
}

// A window is let go once the call that got here (often the window's own)
// has returned.
template<class Window>
void releaseLater(std::shared_ptr<Window>& held)
{
    if (!held)
        return;
    OBLMainThread::async([gone = std::move(held)]() mutable { gone.reset(); });
    held.reset();
}

// Widths past which the labels of the backup block wrap onto a second line.
constexpr int wrapWidth = 526;

} // namespace

// The phone's reports of the end of a run, handed to the page on the main
// thread as long as the page lives.
class QVTransferViewController::BackupListener : public PCDeviceOperationBackupDelegate
{
public:
    explicit BackupListener(QVTransferViewController* page) : m_page(page) {}
    ~BackupListener() override { detach(); }
    void attach(const PCSyncDevicePtr& phone)
    {
        detach();
        m_phone = phone;
        if (phone)
            phone->setBackupDelegate(this);
    }
    void detach()
    {
        if (const PCSyncDevicePtr phone = m_phone.lock()) {
            if (phone->deviceOperation()->delegate2() == this)
                phone->setBackupDelegate(nullptr);
        }
        m_phone.reset();
    }
    void backupFinished() override { forward(&QVTransferViewController::backupFinished); }
    void backupFailed() override { forward(&QVTransferViewController::backupFailed); }

private:
    void forward(void (QVTransferViewController::*call)())
    {
        OBLMainThread::async([page = m_page, call] {
            if (page)
                (page.data()->*call)();
        });
    }

    const QPointer<QVTransferViewController> m_page;
    std::weak_ptr<PCSyncDevice> m_phone;
};

QVTransferViewController::QVTransferViewController() : m_backupListener(std::make_shared<BackupListener>(this))
{
    m_progressObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED),
        [page = QPointer<QVTransferViewController>(this)](const OBLNotification&) {
            OBLMainThread::async([page] {
                if (page)
                    page->updateWhenFinishedTask();
            });
        });
}

QVTransferViewController::~QVTransferViewController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_progressObserver);
}

void QVTransferViewController::performSoon(void (QVTransferViewController::*action)())
{
    OBLPresenter::shared()->performAfterDelay(
        std::chrono::milliseconds(10), [this, action] { (this->*action)(); }, this);
}

std::unique_ptr<QWidget> QVTransferViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    const auto label = [&](QWidget* parent, const char* key, const char* defaultText = "") {
        auto* field = new QLabel(pageText(key, defaultText), parent);
        field->setWordWrap(true);
        return field;
    };
    layout->addWidget(label(view.get(), "Transfer_Content", "Transfer Content"));
    layout->addWidget(label(view.get(), "From_iPhone", "From iPhone"));
    layout->addWidget(label(view.get(), "Transfer_iPhone_Text",
                            "Transfer contacts, photos, videos, messages and more by backing up your old phone to "
                            "this computer and applying the backup file to your new phone."));
    m_iPhoneTransferButn = new QPushButton(pageText("View_Tutorial"), view.get());
    m_iPhoneTransferButn->setObjectName(QStringLiteral("iPhoneTransferButn"));
    connect(m_iPhoneTransferButn, &QPushButton::clicked, this, [this] { openiPhoneTransferViewAction(); });
    layout->addWidget(m_iPhoneTransferButn);
    layout->addWidget(label(view.get(), "From_Android", "From Android"));
    layout->addWidget(label(view.get(), "Transfer_Android_Text",
                            "Transfer contacts, photos, videos, messages and more by installing the Zelto transfer "
                            "tool on your old phone and following the instructions."));
    auto* androidUrlButn = new QPushButton(pageText("Download"), view.get());
    androidUrlButn->setObjectName(QStringLiteral("androidUrlButn"));
    connect(androidUrlButn, &QPushButton::clicked, this, [this] { fromAndroid(); });
    layout->addWidget(androidUrlButn);

    m_backupView = new QWidget(view.get());
    m_backupView->setObjectName(QStringLiteral("backupView"));
    auto* block = new QVBoxLayout(m_backupView);
    block->addWidget(label(m_backupView, "Backup_Restore"));
    block->addWidget(label(m_backupView, "Backup_Restore_Description"));
    const auto checkRow = [&](const char* name, const char* key, QCheckBox*& box) {
        auto* row = new QHBoxLayout;
        box = new QCheckBox(QString(), m_backupView);
        box->setObjectName(QString::fromLatin1(name));
        row->addWidget(box);
        QLabel* title = label(m_backupView, key);
        row->addWidget(title, 1);
        // The box's own words are its title's, for the pointer and a screen reader.
        box->setToolTip(title->text());
        box->setAccessibleName(title->text());
        block->addLayout(row);
    };
    checkRow("includeButn", "Restore_Backup_File", m_includeButn);
    connect(m_includeButn, &QCheckBox::clicked, this, [this] { includeAction(); });
    checkRow("backupConnectButn", "Backup_restore_Autobackup", m_backupConnectButn);
    connect(m_backupConnectButn, &QCheckBox::clicked, this, [this] { backUpConnect(); });
    m_lastbackupField = new QLabel(m_backupView);
    m_lastbackupField->setObjectName(QStringLiteral("lastbackupField"));
    block->addWidget(m_lastbackupField);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const char* key, void (QVTransferViewController::*action)()) {
        auto* push = new QPushButton(pageText(key), m_backupView);
        push->setObjectName(QString::fromLatin1(name));
        connect(push, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        buttons->addWidget(push);
        return push;
    };
    m_backupButn = button("backupButn", "Backup_Btn_text", &QVTransferViewController::backUpAction);
    m_restoreButn = button("restoreButn", "Restore_Btn_text", &QVTransferViewController::restoreAction);
    m_manageButn = button("manageButn", "Backup_restore_Manage_Btn_text", &QVTransferViewController::manageAction);
    buttons->addStretch();
    block->addLayout(buttons);
    layout->addWidget(m_backupView);
    layout->addStretch();

    updateTransferInfo();
    initVaultraFrame();
    updateLastBackup();
    initBackupButn();
    m_stopImport = false;
    m_backupView->setVisible(PCDeviceMgr::sharedPCDeviceMgr()->canVaultraByDeviceUUID(phoneUUID()));
    return view;
}

void QVTransferViewController::initVaultraFrame()
{
    // Long labels wrap: what sits below them moves down a line's gap each.
    QFont font;
    font.setPointSize(13);
    const QFontMetrics metrics(font);
    int drop = 0;
    if (metrics.horizontalAdvance(pageText("Restore_Backup_File")) > wrapWidth)
        drop += 10;
    if (metrics.horizontalAdvance(pageText("Backup_restore_Autobackup")) > wrapWidth)
        drop += 10;
    m_lastbackupField->setContentsMargins(0, drop, 0, 0);
    // The buttons sit 20 points apart.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(m_backupButn->parentWidget()->layout()->itemAt(
            m_backupButn->parentWidget()->layout()->count() - 1)->layout()))
        buttons->setSpacing(20);
}

void QVTransferViewController::viewCtrlWillAppear()
{
    if (m_backupView)
        m_backupView->setVisible(PCDeviceMgr::sharedPCDeviceMgr()->canVaultraByDeviceUUID(phoneUUID()));
}

bool QVTransferViewController::canIncludeFiles() const
{
    const PCSyncDevicePtr phone = connectedPhone();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!phone || phone->deviceStorage().isEmpty() || !device)
        return false;
    for (const auto& storage : device->storageInfoList()) {
        if (storage && storage->storageType() == internalStorageKey)
            return true;
    }
    return false;
}

void QVTransferViewController::updateTransferInfo()
{
    if (!m_backupView)
        return;
    if (phoneUUID().isEmpty()) {
        m_iPhoneTransferButn->setEnabled(false);
        for (QCheckBox* box : {m_includeButn, m_backupConnectButn}) {
            box->setEnabled(false);
            box->setChecked(false);
        }
        closeWindow();
        OBLUserDefaults::synchronize();
        return;
    }
    const PCSyncDevicePtr phone = connectedPhone();
    m_iPhoneTransferButn->setEnabled(bool(phone));
    if (canIncludeFiles()) {
        m_includeButn->setEnabled(true);
        if (OBLUserDefaults::contains(needFileKey())) {
            const bool needFile = OBLUserDefaults::objectForKey(needFileKey()).toBool();
            BARManager::sharedBARManager()->setNeedFile(needFile);
            m_includeButn->setChecked(needFile);
        } else {
            m_includeButn->setChecked(false);
            OBLUserDefaults::setObject(needFileKey(), false);
        }
    } else {
        m_includeButn->setEnabled(false);
        m_includeButn->setChecked(false);
        OBLUserDefaults::setObject(needFileKey(), false);
    }
    if (phone && !phone->deviceStorage().isEmpty()) {
        m_backupConnectButn->setEnabled(true);
        if (OBLUserDefaults::contains(autoBackupKey())) {
            m_backupConnectButn->setChecked(OBLUserDefaults::objectForKey(autoBackupKey()).toBool());
        } else {
            m_backupConnectButn->setChecked(false);
            OBLUserDefaults::setObject(autoBackupKey(), false);
        }
    } else {
        m_backupConnectButn->setEnabled(false);
        m_backupConnectButn->setChecked(false);
        OBLUserDefaults::setObject(autoBackupKey(), false);
    }
    OBLUserDefaults::synchronize();
}

void QVTransferViewController::updateLastBackup()
{
    if (!m_lastbackupField)
        return;
    const PCSyncDevicePtr phone = connectedPhone();
    const QString last =
        changeLastBackupDateToLocalizable(phone ? BARManager::getLastBackupTime(phone->device()) : QString());
    m_lastbackupField->setText(pageText("Backup_restore_Manage_LastUpdate_text") + QLatin1Char(' ')
                               + (last.isEmpty() ? pageText("Unknown") : last));
}

QString QVTransferViewController::changeLastBackupDateToLocalizable(const QString& text)
{
    if (text.isNull())
        return text;
    const QStringList languages = QLocale().uiLanguages();
    for (const QString& language : languages) {
        const std::optional<QHash<QString, QString>> table = QVHomeSummaryLanguageTables::localizableTable(language);
        if (!table || text != table->value(QStringLiteral("NO_SYNC_HISTROY")))
            continue;
        const QString ours = pageText("NO_SYNC_HISTROY");
        PCLogControl::outputLog("backupDate is null, last language is:(%s),change to localizable(%s)",
                                qPrintable(language), qPrintable(languages.value(0)));
        return ours;
    }
    return text;
}

void QVTransferViewController::initBackupButn()
{
    if (!m_backupButn)
        return;
    if (MessageBody::sharedMessageBody()->isTaskVaultraRun()) {
        enableBackupButn(false);
        return;
    }
    updateWhenFailed();
}

void QVTransferViewController::updateWhenFailed()
{
    if (!m_backupButn)
        return;
    m_backupButn->setEnabled(true);
    m_manageButn->setEnabled(true);
    const auto backups = BARManager::getRestoreList();
    m_restoreButn->setEnabled(backups && !backups->isEmpty());
    if (!phoneUUID().isEmpty())
        m_includeButn->setEnabled(canIncludeFiles());
}

void QVTransferViewController::enableBackupButn(bool enable)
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

void QVTransferViewController::updateWhenFinishedTask()
{
    enableBackupButn(true);
    updateLastBackup();
}

void QVTransferViewController::backupFinished()
{
    ++m_finished;
    OBLMainThread::sync([this] { updateWhenFinishedTask(); });
}

void QVTransferViewController::backupFailed()
{
    ++m_failed;
    OBLMainThread::sync([this] { updateWhenFailed(); });
}

void QVTransferViewController::includeAction()
{
    const bool needFile = m_includeButn->isChecked();
    BARManager::sharedBARManager()->setNeedFile(needFile);
    OBLUserDefaults::setObject(needFileKey(), needFile);
    OBLUserDefaults::synchronize();
}

void QVTransferViewController::backUpConnect()
{
    OBLUserDefaults::setObject(autoBackupKey(), m_backupConnectButn->isChecked());
    OBLUserDefaults::synchronize();
    if (!m_backupConnectButn->isChecked())
        return;
    const PCSyncDevicePtr phone = connectedPhone();
    const auto engine = BARManager::sharedBARManager();
    engine->setDevice(phone ? std::dynamic_pointer_cast<DCDevice>(phone->device()) : nullptr);
    if (engine->canAutoBackup())
        return;
    m_backupConnectButn->setChecked(false);
    const QString ownUUID = phone ? phone->deviceUUID() : phoneUUID();
    OBLUserDefaults::setObject(ownUUID + QStringLiteral("AutomaticallyVaultra"), false);
    OBLUserDefaults::synchronize();
    QString message = pageText("Disable_Auto_Backup",
                               "Your phone has been factory reset. %@ automatically backup function has been disabled "
                               "to prevent from overwriting the backup files. Please manually enable it again after "
                               "phone restored or backup.");
    message.replace(QLatin1String("%@"), QStringLiteral("Orbilo"));
    QVMessageBox::sharedQVMessageBox()->messageBox(
        pageText("Unable_enable_automatic_backup", "Unable to enable automatic backup"), 1, message,
        QStringLiteral("Unable_enable_automatic_backup"));
}

// ---- backup -----------------------------------------------------------------------

void QVTransferViewController::backUpAction()
{
    performSoon(&QVTransferViewController::dlDoBackupAction);
}

bool QVTransferViewController::existBackup() const
{
    const QString uuid = phoneUUID();
    const auto backups = BARManager::getRestoreList();
    if (!backups || uuid.isEmpty())
        return false;
    return std::any_of(backups->cbegin(), backups->cend(),
                       [&](const DeviceInfo& record) { return record.deviceUUID() == uuid; });
}

void QVTransferViewController::dlDoBackupAction()
{
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRunExceptImport()) {
        QVMessageBox::sharedQVMessageBox()->messageBox(pageText("Unable_Backup"), 1,
                                                       busy->loadingMessageBodyFromTaskExceptImport(),
                                                       QStringLiteral("Unable_Backup"));
        return;
    }
    if (existBackup()) {
        startBackup(std::nullopt);
        return;
    }
    const PCSyncDevicePtr phone = connectedPhone();
    showPasswordDialog(QVPassWordState::CreateBackup,
                       {{QStringLiteral("DeviceName"), phone ? phone->deviceName() : QString()}},
                       QStringLiteral("Create_backup"));
}

void QVTransferViewController::showPasswordDialog(int viewType, const QVariantMap& info, const QString& windowKey)
{
    if (m_passwordVC) {
        m_passwordVC->closeWindow();
        releasePasswordDialog();
    }
    // The typed password is checked against the backup's record, which the
    // engine keeps (as a hash, or wrapped) and compares in constant time.
    const QString uuid = info.value(QStringLiteral("DeviceUUID")).toString();
    QVPassWordState::PasswordCheck check;
    if (!uuid.isEmpty() && !info.contains(QStringLiteral("Password"))) {
        check = [uuid](const QString& typed) { return BARManager::sharedBARManager()->checkPassword(typed, uuid); };
    }
    auto dialog = std::make_shared<QVPassWordViewController>(viewType, info, std::move(check));
    dialog->setPasswordWindowDelegate(this);
    m_passwordVC = dialog;
    runReplacing(windowKey, dialog);
    // A dialog closed without a result (Cancel, the phone went) is let go.
    if (m_passwordVC == dialog)
        releasePasswordDialog();
}

void QVTransferViewController::releasePasswordDialog()
{
    if (!m_passwordVC)
        return;
    releaseLater(m_passwordVC);
}

void QVTransferViewController::cbOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData)
{
    dialog.closeWindow();
    releasePasswordDialog();
    startBackup(pushData);
}

void QVTransferViewController::startBackup(const std::optional<QVariantMap>& result)
{
    storeConflictMessage(pageText("Restore_BackupFile"));
    enableBackupButn(false);
    const PCSyncDevicePtr phone = connectedPhone();
    if (result) {
        changePassword(result->value(QStringLiteral("Password")).toString(),
                       result->value(QStringLiteral("Require")).toBool(), phone ? phone->deviceUUID() : phoneUUID());
    }
    if (!phone)
        return;
    m_backupListener->attach(phone);
    phone->backup();
}

void QVTransferViewController::changePassword(const QString& password, bool isProtected, const QString& uuid)
{
    // Whether a password was given, never the password itself.
    PCLogControl::outputLog("password:(%s) protected:(%i) uuid:(%s)", password.isEmpty() ? "not set" : "set",
                            int(isProtected), qPrintable(uuid));
    const auto engine = BARManager::sharedBARManager();
    engine->setPassword(password, uuid);
    engine->needPasswordProtected(isProtected, uuid);
}

// ---- restore ----------------------------------------------------------------------

void QVTransferViewController::runReplacing(const QString& key,
                                            const std::shared_ptr<QVBackupWindowViewController>& window)
{
    const QString previous = m_VCUUIDS.value(key);
    m_VCUUIDS.insert(key, window->uuid());
    QVBackupWindowViewController::runModal(window, previous);
}

void QVTransferViewController::restoreAction()
{
    performSoon(&QVTransferViewController::dlDoRestoreWindowAction);
}

void QVTransferViewController::dlDoRestoreWindowAction()
{
    if (m_restoreVC) {
        if (m_restoreVC->showWindow())
            m_restoreVC->cancelAction();
        releaseLater(m_restoreVC);
    }
    auto window = std::make_shared<QVRestoreViewController>();
    window->setRestoreDelegate(this);
    m_restoreVC = window;
    runReplacing(QStringLiteral("QVRestoreViewController"), window);
}

void QVTransferViewController::startRestore(QVRestoreViewController&, const QVariantMap& dataInfo)
{
    if (dataInfo.isEmpty())
        return;
    if (!dataInfo.value(QStringLiteral("Require")).toBool()) {
        restoreThread(dataInfo);
        return;
    }
    showPasswordDialog(QVPassWordState::PasswordRequire, dataInfo, QStringLiteral("Password_required"));
}

void QVTransferViewController::prOKDelegate(QVPassWordViewController&, const QVariantMap& pushData)
{
    restoreThread(pushData);
}

void QVTransferViewController::restoreThread(const QVariantMap& dataInfo)
{
    QVariantMap source = dataInfo;
    if (dataInfo.value(QStringLiteral("Require")).toBool() && m_passwordVC) {
        source = m_passwordVC->pullInfo();
        m_passwordVC->closeWindow();
        releasePasswordDialog();
    }
    const QString backupUUID = source.value(QStringLiteral("DeviceUUID")).toString();
    const bool overWrite = source.value(QStringLiteral("OverWrite")).toBool();
    storeConflictMessage(pageText("Restore_Btn_text"));
    if (const PCSyncDevicePtr phone = connectedPhone()) {
        m_backupListener->attach(phone);
        phone->restore(backupUUID, overWrite);
    }
    if (m_restoreVC) {
        if (m_restoreVC->showWindow())
            m_restoreVC->cancelAction();
        releaseLater(m_restoreVC);
        enableBackupButn(false);
    }
}

void QVTransferViewController::doCloseRestoreWindow()
{
    OBLMainThread::async([page = QPointer<QVTransferViewController>(this)] {
        if (!page || !page->m_restoreVC)
            return;
        if (page->m_restoreVC->showWindow())
            page->m_restoreVC->cancelAction();
        releaseLater(page->m_restoreVC);
    });
}

// ---- management ---------------------------------------------------------------------

void QVTransferViewController::manageAction()
{
    performSoon(&QVTransferViewController::dlDoManageWindowAction);
}

void QVTransferViewController::dlDoManageWindowAction()
{
    if (m_backupManagrVC) {
        if (m_backupManagrVC->showWindow())
            m_backupManagrVC->doneAction();
        releaseLater(m_backupManagrVC);
    }
    auto window = std::make_shared<QVBackupManageViewController>();
    window->setBackupManageDelegate(this);
    m_backupManagrVC = window;
    runReplacing(QStringLiteral("QVBackupManageViewController"), window);
}

void QVTransferViewController::editBackupFiles(QVBackupManageViewController&, const QVariantMap& dataInfo)
{
    showPasswordDialog(QVPassWordState::EditBackup, dataInfo, QStringLiteral("Edit_backup"));
}

void QVTransferViewController::afterPasswordChange(const QVariantMap& pushData, bool isProtected, int changeType)
{
    const QString uuid = m_passwordVC ? m_passwordVC->pullInfo().value(QStringLiteral("DeviceUUID")).toString()
                                      : QString();
    if (m_passwordVC) {
        m_passwordVC->closeWindow();
        releasePasswordDialog();
    }
    changePassword(pushData.value(QStringLiteral("Password")).toString(), isProtected, uuid);
    if (m_backupManagrVC) {
        if (m_backupManagrVC->showWindow())
            m_backupManagrVC->doneAction();
        releaseLater(m_backupManagrVC);
    }
    dlDoBackupAction();
    if (const PCSyncDevicePtr phone = connectedPhone())
        phone->deviceOperation()->showBARChangePasswordType(changeType);
}

void QVTransferViewController::toOKDelegate(QVPassWordViewController&, const QVariantMap& pushData)
{
    const bool require = pushData.value(QStringLiteral("Require")).toBool();
    afterPasswordChange(pushData, require, require ? 2 : 1);
}

void QVTransferViewController::cOKDelegate(QVPassWordViewController&, const QVariantMap& pushData)
{
    afterPasswordChange(pushData, true, 3);
}

void QVTransferViewController::ebOKDelegate(QVPassWordViewController& dialog, const QVariantMap&)
{
    dialog.closeWindow();
    releasePasswordDialog();
}

void QVTransferViewController::startRemoveBackupFiles(QVBackupManageViewController&)
{
    if (m_backupManagrVC)
        enableBackupButn(false);
}

void QVTransferViewController::stopRemoveBackupFiles(QVBackupManageViewController&)
{
    if (m_backupManagrVC)
        enableBackupButn(true);
}

void QVTransferViewController::doCloseManageWindow()
{
    OBLMainThread::async([page = QPointer<QVTransferViewController>(this)] {
        if (!page || !page->m_backupManagrVC)
            return;
        if (page->m_backupManagrVC->showWindow())
            page->m_backupManagrVC->doneAction();
        releaseLater(page->m_backupManagrVC);
    });
}

void QVTransferViewController::closeWindow()
{
    releaseMigrationViews();
    if (m_introduceVC) {
        if (m_introduceVC->showWindow())
            m_introduceVC->cancel();
        releaseLater(m_introduceVC);
    }
    if (m_restoreVC) {
        if (m_restoreVC->showWindow())
            m_restoreVC->cancelAction();
        releaseLater(m_restoreVC);
    }
    if (m_backupManagrVC) {
        if (m_backupManagrVC->showWindow())
            m_backupManagrVC->doneAction();
        releaseLater(m_backupManagrVC);
    }
    if (m_passwordVC) {
        if (m_passwordVC->showWindow())
            m_passwordVC->closeWindow();
        releasePasswordDialog();
    }
}

// ---- moving data from an old phone -------------------------------------------------

void QVTransferViewController::openiPhoneTransferViewAction()
{
    performSoon(&QVTransferViewController::dlDoiPhoneTransferViewAction);
}

void QVTransferViewController::dlDoiPhoneTransferViewAction()
{
    if (m_introduceVC) {
        if (m_introduceVC->showWindow())
            m_introduceVC->cancel();
        releaseLater(m_introduceVC);
    }
    auto window = OBLViewController::make<QVTransferIntroduceViewController>();
    window->setEnterview(this);
    m_introduceVC = window;
    runReplacing(QStringLiteral("QVTransferIntroduceViewController"), window);
}

QUrl QVTransferViewController::androidTransferUrl()
{
    const QString configured = OBLUserDefaults::objectForKey(QString::fromLatin1(kAndroidStoreHostSetting)).toString();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(configured.isEmpty() ? QStringLiteral("play.google.com") : configured, QUrl::StrictMode);
    url.setPath(QStringLiteral("/store/apps/details"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QStringLiteral("com.zelto.movaline.legacy"));
    url.setQuery(query);
    return url;
}

void QVTransferViewController::fromAndroid()
{
    const QUrl url = androidTransferUrl();
    // A host setting that is no host name gives no address to open.
    if (!url.isValid() || url.host().isEmpty()) {
        PCLogControl::outputLog("QVTransferViewController store host is not usable");
        return;
    }
    OBLPresenter::shared()->openUrl(url);
}

void QVTransferViewController::doWindowNext()
{
    if (!pathForbackupIsExist()) {
        openNobackupWindow();
        return;
    }
    if (m_introduceVC && m_introduceVC->introduceView())
        m_introduceVC->introduceView()->hide();
    openTableWindow();
}

void QVTransferViewController::showMigrationView(OBLViewController& shown)
{
    QWidget* background = m_introduceVC ? m_introduceVC->background() : nullptr;
    if (!background)
        return;
    if (QWidget* introduction = m_introduceVC->introduceView())
        introduction->hide();
    for (OBLViewController* other : std::initializer_list<OBLViewController*>{
             m_noBackupViewController.get(), m_tableViewController.get(), m_detailViewController.get()}) {
        if (!other || other == &shown || !other->isViewLoaded())
            continue;
        other->view()->hide();
        other->releaseViewFromParent();
    }
    QWidget* view = shown.view();
    if (view->parentWidget() != background) {
        view->setParent(background);
        background->layout()->addWidget(view);
    }
    view->setGeometry(background->rect());
    view->show();
}

void QVTransferViewController::openNobackupWindow()
{
    if (!m_noBackupViewController) {
        m_noBackupViewController = OBLViewController::make<PCNoBackupIntroduceViewController>();
        m_noBackupViewController->setNoBackupDelegate(this);
    }
    showMigrationView(*m_noBackupViewController);
}

void QVTransferViewController::openTableWindow()
{
    if (!m_tableViewController) {
        m_tableViewController = OBLViewController::make<PCTransferTableViewController>();
        m_tableViewController->setTableDelegate(this);
    }
    m_tableViewController->loadIndexedFolders();
    m_tableViewController->activate();
    showMigrationView(*m_tableViewController);
}

void QVTransferViewController::openDetailWindow()
{
    if (!m_detailViewController) {
        m_detailViewController = OBLViewController::make<PCTransferDetailViewController>();
        m_detailViewController->setDetailDelegate(this);
    }
    m_detailViewController->updateTransferDetailInfo();
    m_detailViewController->activate();
    showMigrationView(*m_detailViewController);
}

void QVTransferViewController::releaseMigrationViews()
{
    // A migration the page paused the library for does not keep it paused
    // once its views are gone.
    startImport();
    const auto release = [](auto& controller) {
        if (!controller)
            return;
        controller->deactivate();
        if (controller->isViewLoaded()) {
            controller->view()->hide();
            controller->releaseViewFromParent();
        }
        releaseLater(controller);
    };
    release(m_noBackupViewController);
    release(m_tableViewController);
    release(m_detailViewController);
}

int QVTransferViewController::showMigrationBox(const char* titleKey, const char* messageKey, const QString& windowKey)
{
    return QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(pageText(titleKey), QVMessageBox::StyleOK, false,
                                                                   pageText(messageKey), windowKey, false, true);
}

void QVTransferViewController::reloadBackupTable()
{
    if (m_tableViewController)
        m_tableViewController->loadIndexedFolders();
}

void QVTransferViewController::startBgGracenote()
{
    // Background identification belongs to the older main window, which the
    // live window tree does not have.
}

bool QVTransferViewController::runningImport() const
{
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && !task->isFinished() && QVOBLTask::isImportTaskType(task->opType()))
            return true;
    }
    return false;
}

void QVTransferViewController::stopImport()
{
    m_stopImport = true;
    PCLogControl::outputLog("QVTransferViewController stopMonitor");
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (const int task : {int(PCMediaMonitor::ImportingTask), int(PCMediaMonitor::LibraryTask)}) {
        if (const auto monitorTask = monitor->mediaMonitorTask(task))
            monitorTask->stopMonitor();
    }
}

void QVTransferViewController::startImport()
{
    if (!m_stopImport)
        return;
    m_stopImport = false;
    PCLogControl::outputLog("QVTransferViewController resumeMonitor");
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (const int task : {int(PCMediaMonitor::ImportingTask), int(PCMediaMonitor::LibraryTask)}) {
        if (const auto monitorTask = monitor->mediaMonitorTask(task))
            monitorTask->resumeMonitor();
    }
    PCMediaOperation::sharedPCMediaOperation()->refreshLibrary();
}

void QVTransferViewController::notifyDeviceVanished(const OBLNotification&)
{
    iPhoneMigrationManager::sharediPhoneMigrationManager()->cancel();
}
