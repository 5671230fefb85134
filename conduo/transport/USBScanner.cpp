#include "USBScanner.h"

#include "ADBScannerDelegate.h"
#include "AdbRunner.h"
#include "DCError.h"
#include "PCDevice.h"

#include "OBLNotification.h"
#include "PCLogControl.h"

USBScanner::USBScanner() = default;

USBScanner::USBScanner(ADBScannerDelegate* delegate)
    : m_delegate(delegate), m_center(OBLNotificationCenter::defaultCenter())
{
    m_observers = {
        m_center->addObserver(PCSETFOTADELEGATE, [this](const OBLNotification& n) { setFOTADelegate(n); }),
        m_center->addObserver(SHOW_SC_MESSAGE, [this](const OBLNotification&) { scMessage(); }),
        m_center->addObserver(SHOW_NO_STORAGE_MESSAGE, [this](const OBLNotification& n) { noStorageMessage(n); }),
    };
}

USBScanner::~USBScanner()
{
    for (const auto id : m_observers)
        m_center->removeObserver(id);
}

void USBScanner::startMonitoring(bool)
{ }

void USBScanner::stopMonitoring(bool)
{ }

void USBScanner::deviceVanishFromWakeup(const PCDevicePtr& device)
{
    if (!device) {
        PCLogControl::outputLog("USBScanner:deviceVanishFromWakeup:can not find device...");
        if (m_delegate)
            m_delegate->adbDeviceStatus(nullptr, false, DCErrorWithCode(50));
        return;
    }
    // The transport's own release of the device (its channel, its ports)
    // comes with the USB transport.
    if (m_delegate)
        m_delegate->adbDeviceVanished(device);
    PCLogControl::outputLog("device pid[0x%X],acm[%s]", device->pid(), device->deviceIsAcm() ? "Y" : "N");
    PCLogControl::outputLog("USBScanner:deviceVanishFromWakeup:deviceVanished end");
}

QString USBScanner::currentVersionOfDeviceFile() const
{
    return {};
}

QString USBScanner::localPathOfDeviceFile() const
{
    return {};
}

QVariantMap USBScanner::getDeviceXmlDict() const
{
    return {};
}

PCDevicePtr USBScanner::getMTPDevice(quint32, const QString&, double)
{
    return nullptr;
}

QString USBScanner::executeAdbTask(const QStringList& arguments, int timeoutSeconds, OBLError* error)
{
    return AdbRunner::executeAdbTask(arguments, timeoutSeconds, error);
}

void USBScanner::setDeviceRuv(bool ruv)
{
    AdbRunner::setDeviceRuv(ruv);
}

bool USBScanner::getDeviceRuv()
{
    return AdbRunner::getDeviceRuv();
}

void USBScanner::killADBProcess()
{
    AdbRunner::killADBProcess();
}

void USBScanner::killProcess(const QString& name)
{
    AdbRunner::killProcess(name);
}

void USBScanner::initAdbState(const QString& key, const QVariant& value)
{
    AdbRunner::initAdbState(key, value);
}

QVariant USBScanner::readAdbState(const QString& key)
{
    return AdbRunner::readAdbState(key);
}

bool USBScanner::stopADBServer()
{
    OBLError error;
    AdbRunner::executeAdbTask({QStringLiteral("kill-server")}, 0, &error);
    // A server that would not answer in time has been killed by then.
    return !isErrorSet(error) || error.code() == 5;
}

bool USBScanner::startADBServer()
{
    OBLError error;
    AdbRunner::executeAdbTask({QStringLiteral("start-server")}, 0, &error);
    return !isErrorSet(error);
}

bool USBScanner::restartADBServer()
{
    if (!needToKillADB())
        return true;
    return stopADBServer() && startADBServer();
}

void USBScanner::USBDeviceDetected(const QVariantMap&)
{ }

void USBScanner::USBDeviceVanished(const QVariantMap&)
{ }

void USBScanner::setFOTADelegate(const OBLNotification& notification)
{
    std::shared_ptr<FOTADeviceConnector::Link> link;
    if (const auto* connector = std::any_cast<FOTADeviceConnector*>(&notification.object()); connector && *connector)
        link = (*connector)->link();
    const std::scoped_lock lock(m_fotaLock);
    m_fotaDelegate = std::move(link);
}

void USBScanner::scMessage()
{
    if (m_delegate)
        m_delegate->adbDeviceStatus(nullptr, false, DCErrorWithCode(47));
}

void USBScanner::noStorageMessage(const OBLNotification& notification)
{
    PCDevicePtr device;
    if (const auto* object = std::any_cast<PCDevicePtr>(&notification.object()))
        device = *object;
    PCLogControl::outputLog("USBScanner:noStorageMessage:DeviceUUID:%s",
                            device ? qUtf8Printable(device->deviceUUID()) : "(null)");
    if (m_delegate)
        m_delegate->deviceConnectMtpError(device, DCErrorWithCode(37));
}

const FOTADeviceConnector* USBScanner::fotaDelegate() const
{
    const std::scoped_lock lock(m_fotaLock);
    return m_fotaDelegate ? m_fotaDelegate->connector() : nullptr;
}

bool USBScanner::sendToFOTADelegate(const std::function<void(FOTADeviceConnector&)>& send) const
{
    std::shared_ptr<FOTADeviceConnector::Link> link;
    {
        const std::scoped_lock lock(m_fotaLock);
        link = m_fotaDelegate;
    }
    return link && link->send(send);
}
