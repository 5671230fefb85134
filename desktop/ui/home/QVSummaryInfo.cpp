#include "QVSummaryInfo.h"

#include "FOTADeviceMgr.h"
#include "FOTAOperation.h"
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "PCFOTAError.h"
#include "PCLogControl.h"
#include "QVMessageBox.h"

#include <QDateTime>
#include <QItemSelectionModel>

namespace {

const QString serialNumberKey = QStringLiteral("SerialNumber");

bool isFlashingMode(int mode)
{
    return mode == FOTADeviceMgr::OsModeUpdate || mode == FOTADeviceMgr::OsModeBootloader;
}

bool isCarrier(const QVariantMap& homeInfo)
{
    return homeInfo.value(QStringLiteral("WQPhone")).toString() == QLatin1String("TRUE");
}

const char* yesNo(bool value)
{
    return value ? "YES" : "NO";
}

// The object of a notification carried as a value or as a QVariant.
template<class T>
T objectAs(const OBLNotification& notification)
{
    if (const auto* value = std::any_cast<T>(&notification.object()))
        return *value;
    if (const auto* variant = std::any_cast<QVariant>(&notification.object()))
        return variant->value<T>();
    return {};
}

bool isShown(const std::shared_ptr<QVFOTAWindowViewController>& window)
{
    return window && window->isShow();
}

bool isFlashing(const std::shared_ptr<QVFOTAWindowViewController>& window)
{
    return window && !window->flashSerialNumber().isEmpty();
}

} // namespace

QVSummaryInfo::QVSummaryInfo()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    m_statusObserver = center->addObserver(
        QString::fromLatin1(FOTA_StatusChanged_Notification),
        [this](const OBLNotification& notification) { fotaStatusChange(objectAs<QVariantList>(notification)); },
        OBLNotificationCenter::Delivery::MainThread);
    // Posted on the firmware workers' threads, which wait while it is handled.
    m_progressObserver = center->addObserver(
        QString::fromLatin1(FOTA_RefershProgress_Notification),
        [this](const OBLNotification& notification) { refreshProgress(objectAs<QVariantMap>(notification)); });
    m_upgradeVC = OBLViewController::make<QVUpgradeViewController>();
    m_repairVC = OBLViewController::make<QVRepairViewController>();
    // Without a page the windows report their close here.
    m_upgradeVC->setUpgradeDelegate(this);
    m_repairVC->setRepairDelegate(this);
}

QVSummaryInfo::~QVSummaryInfo()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    center->removeObserver(m_statusObserver);
    center->removeObserver(m_progressObserver);
    if (m_upgradeVC && m_upgradeVC->upgradeDelegate() == this)
        m_upgradeVC->setUpgradeDelegate(nullptr);
    if (m_repairVC && m_repairVC->repairDelegate() == this)
        m_repairVC->setRepairDelegate(nullptr);
    const auto manager = FOTAManager::sharedFOTAManager();
    if (manager->delegate() == this)
        manager->setDelegate(nullptr);
}

std::shared_ptr<QVSummaryInfo> QVSummaryInfo::sharedQVSummaryInfo()
{
    return OBLSingleton<QVSummaryInfo>::instance();
}

void QVSummaryInfo::note(const QString& call)
{
    const std::scoped_lock lock(m_mutex);
    m_calls.append(call);
}

QStringList QVSummaryInfo::calls() const
{
    const std::scoped_lock lock(m_mutex);
    return m_calls;
}

// ---- what the main view controller reports -------------------------------------

void QVSummaryInfo::setFirshShow(const QString& modelName, bool wq)
{
    {
        const std::scoped_lock lock(m_nameMutex);
        m_deviceName = modelName;
        m_isWQ = wq;
    }
    note(QStringLiteral("setFirshShow(%1, %2)").arg(modelName, QString::fromLatin1(yesNo(wq))));
}

void QVSummaryInfo::firstDetect(const QVariantMap& data)
{
    note(QStringLiteral("firstDetect(%1)").arg(data.value(QStringLiteral("DeviceModel")).toString()));
    if (m_delegate)
        m_delegate->firstDetected(data);
}

void QVSummaryInfo::devicePlugged(const QVariantMap& homeInfo)
{
    note(QStringLiteral("devicePlugged"));
    if (deviceName().isEmpty())
        return;
    setHomeInfo(homeInfo);
    if (m_delegate)
        m_delegate->devicePlugged(homeInfo);
    // A phone in its update or bootloader mode mounts no storage.
    if (isFlashingMode(FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType()))
        mounted();
}

void QVSummaryInfo::deviceMounted()
{
    note(QStringLiteral("deviceMounted"));
    mounted();
}

void QVSummaryInfo::mounted()
{
    const QString serialNumber = homeInfo().value(serialNumberKey).toString();
    if (!serialNumber.isEmpty()) {
        const std::scoped_lock lock(m_showWinMutex);
        m_dicShowWin.insert(serialNumber, QStringLiteral("0"));
    }
    if (m_delegate)
        m_delegate->deviceMounted();
}

void QVSummaryInfo::clearPhone()
{
    {
        const std::scoped_lock lock(m_nameMutex);
        m_deviceName.clear();
        m_isWQ = false;
    }
    m_fotaStatusInfo.clear();
}

void QVSummaryInfo::deviceUnPlugged()
{
    note(QStringLiteral("deviceUnPlugged"));
    clearPhone();
    if (m_delegate)
        m_delegate->deviceUnPlugged();
}

void QVSummaryInfo::deviceConnectRefuse()
{
    note(QStringLiteral("deviceConnectRefuse"));
    clearPhone();
    if (m_delegate)
        m_delegate->deviceConnectRefuse();
}

void QVSummaryInfo::refreshViewByPlugIn()
{
    note(QStringLiteral("refreshViewByPlugIn"));
    // The weekly check of the Home navigation counts its first week from here.
    if (!OBLUserDefaults::contains(checkDeviceVersionKey)) {
        OBLUserDefaults::setObject(checkDeviceVersionKey, OBLClock::current()->wallTime());
        OBLUserDefaults::synchronize();
    }
    const QVariantMap info = FOTADeviceMgr::sharedFOTADeviceMgr()->getHomeInfo();
    if (!isCarrier(info))
        return;
    const QString serialNumber = info.value(serialNumberKey).toString();
    if (isFlashing(m_repairVC))
        PCLogControl::outputLog("device(%s) is repairing,don't refersh view in devicePlugged",
                                qPrintable(m_repairVC->flashSerialNumber()));
    else if (isFlashing(m_upgradeVC))
        PCLogControl::outputLog("device(%s) is upgrading,don't refersh view in devicePlugged",
                                qPrintable(m_upgradeVC->flashSerialNumber()));
    if (isShown(m_repairVC))
        refreshForPlug(*m_repairVC, serialNumber, true);
    if (isShown(m_upgradeVC))
        refreshForPlug(*m_upgradeVC, serialNumber, true);
}

void QVSummaryInfo::refreshForPlug(QVFOTAWindowViewController& window, const QString& serialNumber, bool pluggedIn)
{
    if (pluggedIn && !window.downloadingSerialNumber().isEmpty() && window.downloadingSerialNumber() != serialNumber) {
        window.setDownloadingSerialNumber({});
        window.setIsForloadDeviceDataIndexChange(false);
        window.devicesArrayController().clearSelection();
    }
    if (!window.flashSerialNumber().isEmpty())
        return;
    const auto registry = FOTADeviceMgr::sharedFOTADeviceMgr();
    window.loadDeviceData();
    window.refershView();
    window.refreshDeviceImage(serialNumber, registry->getStatus(serialNumber), registry->getOsModeType(), true);
}

void QVSummaryInfo::refreshViewByPlugOut()
{
    note(QStringLiteral("refreshViewByPlugOut"));
    if (isShown(m_upgradeVC))
        refreshForPlug(*m_upgradeVC, {}, false);
    if (isFlashing(m_repairVC))
        PCLogControl::outputLog("device(%s) is repairing,don't refersh view in deviceUnPlugged",
                                qPrintable(m_repairVC->flashSerialNumber()));
    else if (isFlashing(m_upgradeVC))
        PCLogControl::outputLog("device(%s) is upgrading,don't refersh view in deviceUnPlugged",
                                qPrintable(m_upgradeVC->flashSerialNumber()));
    if (isShown(m_repairVC))
        refreshForPlug(*m_repairVC, {}, false);
}

// ---- questions -----------------------------------------------------------------

bool QVSummaryInfo::canShowWin()
{
    const QString serialNumber = homeInfo().value(serialNumberKey).toString();
    if (serialNumber.isEmpty())
        return true;
    const std::scoped_lock lock(m_showWinMutex);
    if (m_dicShowWin.value(serialNumber).toString() == QLatin1String("1"))
        return false;
    m_dicShowWin.insert(serialNumber, QStringLiteral("1"));
    return true;
}

bool QVSummaryInfo::deviceIsFlashing() const
{
    return isFlashing(m_repairVC) || isFlashing(m_upgradeVC);
}

// ---- firmware ------------------------------------------------------------------

void QVSummaryInfo::fotaCheck()
{
    if (!m_fotaStatusInfo.isEmpty() && m_delegate)
        m_delegate->fotaStatusChange(m_fotaStatusInfo);
}

void QVSummaryInfo::fotaStatusChange(const QVariantList& statusInfo)
{
    // A missing status reads as 0 on either side.
    const int status = statusInfo.value(1).toInt();
    const int stored = m_fotaStatusInfo.value(1).toInt();
    m_fotaStatusInfo = statusInfo;
    // Only a change goes on, whichever phone it is for.
    if (status == stored)
        return;
    if (m_delegate && m_delegate->fotaStatusChange(m_fotaStatusInfo))
        return;
    fotaStatusChangeOut(m_fotaStatusInfo);
}

void QVSummaryInfo::fotaStatusChangeOut(const QVariantList& statusInfo)
{
    if (statusInfo.size() < 2)
        return;
    const QString serialNumber = statusInfo.at(0).toString();
    const int status = statusInfo.at(1).toInt();
    PCLogControl::outputLog("vvvvv StatusChangedDelegate serialNumber:(%s),status:(%u)", qPrintable(serialNumber),
                            unsigned(status));
    const int mode = FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType();
    if (isShown(m_upgradeVC))
        m_upgradeVC->refreshDeviceImage(serialNumber, status, mode, false);
    if (isShown(m_repairVC))
        m_repairVC->refreshDeviceImage(serialNumber, status, mode, false);
}

void QVSummaryInfo::refreshProgress(const QVariantMap& progress)
{
    OBLMainThread::sync([this, progress] { refershProgress_Main(progress); });
}

void QVSummaryInfo::refershProgress_Main(const QVariantMap& progress)
{
    if (progress.isEmpty())
        return;
    const QString serialNumber = progress.value(QStringLiteral("serialNumber")).toString();
    const int percent = progress.value(QStringLiteral("Progress")).toInt();
    const QString operation = progress.value(QStringLiteral("Operation")).toString();
    if (m_upgradeVC)
        m_upgradeVC->loadProgress(percent, serialNumber, operation);
    if (m_repairVC)
        m_repairVC->loadProgress(percent, serialNumber, operation);
}

void QVSummaryInfo::checkVerson(bool, FOTAManagerDelegate* caller)
{
    const auto registry = FOTADeviceMgr::sharedFOTADeviceMgr();
    const QVariantList devices = registry->getWQDeviceList();
    const QString serialNumber = registry->getCurrentSerialNumber();
    const auto manager = FOTAManager::sharedFOTAManager();
    manager->resetTask(serialNumber, {}, caller ? caller : this);
    const bool working = manager->isWorking();
    if (serialNumber.isEmpty()) {
        if (working)
            return;
        for (const QVariant& device : devices)
            manager->addSession(device.toMap().value(serialNumberKey).toString(), FOTAManager::StepCheckIn);
        manager->start();
        return;
    }
    if (!working) {
        manager->addSession(serialNumber, FOTAManager::StepCheckIn);
        manager->start();
    }
}

void QVSummaryInfo::showUpdateWindow()
{
    m_upgradeVC.reset();
    FOTADeviceMgr::sharedFOTADeviceMgr()->setWorkMode(FOTADeviceMgr::WorkModeUpdate);
    checkVerson(true);
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    const QString oldWindowUUID = boxes->getObjectFromMessageUUID(upgradeWindowKey);
    auto window = OBLViewController::make<QVUpgradeViewController>();
    m_upgradeVC = window;
    window->setUpgradeDelegate(this);
    boxes->addObjectIntoMessageUUID(upgradeWindowKey, window->uuid());
    QVFOTAWindowViewController::runModal(window, oldWindowUUID);
}

void QVSummaryInfo::resetDelegate()
{
    m_delegate = nullptr;
    if (m_upgradeVC)
        m_upgradeVC->setUpgradeDelegate(this);
    if (m_repairVC)
        m_repairVC->setRepairDelegate(this);
}

void QVSummaryInfo::closeUpgradeVC(QVUpgradeViewController&)
{
    if (m_upgradeVC)
        m_upgradeVC->closeWindow();
}

void QVSummaryInfo::closeRepairVC(QVRepairViewController&)
{
    if (m_repairVC)
        m_repairVC->closeWindow();
}

// ---- as the FOTA manager's delegate -----------------------------------------------

void QVSummaryInfo::downloadProgress(const QString& serialNumber, unsigned progress)
{
    PCLogControl::outputLog("vvvvv downloadProgressDelegate serialNumber:(%s),progress:(%u)", qPrintable(serialNumber),
                            progress);
    refreshProgress({{QStringLiteral("serialNumber"), serialNumber},
                     {QStringLiteral("Progress"), int(progress)},
                     {QStringLiteral("Operation"), QStringLiteral("Download")}});
}

void QVSummaryInfo::flashProgress(const QString& serialNumber, unsigned progress)
{
    PCLogControl::outputLog("vvvvv flashProgressDelegate serialNumber:(%s),progress:(%u)", qPrintable(serialNumber),
                            progress);
    refreshProgress({{QStringLiteral("serialNumber"), serialNumber},
                     {QStringLiteral("Progress"), int(progress)},
                     {QStringLiteral("Operation"), QStringLiteral("Flash")}});
}

bool QVSummaryInfo::canGoOnWithoutOtherProcess(const QString& serialNumber)
{
    if (isShown(m_upgradeVC)) {
        const bool answer = m_upgradeVC->canGoOnWithoutOtherProcess(serialNumber);
        PCLogControl::outputLog("serialNumber:%s is going to upgrate,but other progress is exist,return:%s",
                                qPrintable(serialNumber), yesNo(answer));
        return answer;
    }
    if (isShown(m_repairVC)) {
        const bool answer = m_repairVC->canGoOnWithoutOtherProcess(serialNumber);
        PCLogControl::outputLog("serialNumber:%s is going to repair,but other progress is exist,return:%s",
                                qPrintable(serialNumber), yesNo(answer));
        return answer;
    }
    PCLogControl::outputLog("serialNumber:%s is going to flash,but other progress is exist,return:YES",
                            qPrintable(serialNumber));
    return true;
}

bool QVSummaryInfo::canGoOnWithError(const QString& serialNumber, int error)
{
    PCLogControl::outputLog("serialNumber:%s is flash,but happened error:%s", qPrintable(serialNumber),
                            qPrintable(PCFOTAError::errorTransferFromCode(error)));
    if (isShown(m_upgradeVC))
        return m_upgradeVC->canGoOnWithError(serialNumber, error);
    if (isShown(m_repairVC))
        return m_repairVC->canGoOnWithError(serialNumber, error);
    return false;
}

// ---- accessors --------------------------------------------------------------------

QVariantMap QVSummaryInfo::homeInfo() const
{
    const std::scoped_lock lock(m_mutex);
    return m_homeInfo;
}

void QVSummaryInfo::setHomeInfo(const QVariantMap& homeInfo)
{
    const std::scoped_lock lock(m_mutex);
    m_homeInfo = homeInfo;
}

QString QVSummaryInfo::deviceName() const
{
    const std::scoped_lock lock(m_nameMutex);
    return m_deviceName;
}

void QVSummaryInfo::setDeviceName(const QString& name)
{
    const std::scoped_lock lock(m_nameMutex);
    m_deviceName = name;
}

bool QVSummaryInfo::isWQ() const
{
    const std::scoped_lock lock(m_nameMutex);
    return m_isWQ;
}

void QVSummaryInfo::setIsWQ(bool wq)
{
    const std::scoped_lock lock(m_nameMutex);
    m_isWQ = wq;
}

QVariantMap QVSummaryInfo::dicShowWin() const
{
    const std::scoped_lock lock(m_showWinMutex);
    return m_dicShowWin;
}
