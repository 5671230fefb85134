#include "WifiScanner.h"

#include "DCError.h"
#include "DCHTTPCarrier.h"
#include "OBLNotificationCenter.h"
#include "PCLogControl.h"
#include "PropertyListReader.h"
#include "RUDURCalendarsService.h"
#include "WSPSCurrentTime.h"
#include "WifiScannerDelegate.h"
#include "libMTPLogLevel.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>


namespace {

constexpr quint32 descriptionTimeout = 30;
constexpr qint64 descriptionLimit = 256 * 1024;

struct Description
{
    QString udn;
    QString modelName;
    QString serialNumber;
};

// From the root's first "device" element: its first "UDN" ("uuid:" taken
// off), "modelName" and "serialNumber".
Description readDescription(const QByteArray& xml)
{
    Description description;
    QXmlStreamReader reader(xml);
    int depth = 0;
    int deviceDepth = -1;
    bool udnSeen = false, modelSeen = false, serialSeen = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth-- == deviceDepth)
                break;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const auto name = reader.name();
        if (deviceDepth < 0) {
            if (depth == 2 && name == QLatin1String("device"))
                deviceDepth = depth;
            continue;
        }
        if (name == QLatin1String("UDN") && !udnSeen) {
            udnSeen = true;
            description.udn = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            description.udn.remove(QLatin1String("uuid:"));
            --depth;
        } else if (name == QLatin1String("modelName") && !modelSeen) {
            modelSeen = true;
            description.modelName = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            --depth;
        } else if (name == QLatin1String("serialNumber") && !serialSeen) {
            serialSeen = true;
            description.serialNumber = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            --depth;
        }
    }
    return description;
}

QString localListString(const QVariantMap& dict, const char* key)
{
    const QVariant value = dict.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

WifiScanner::WifiScanner(WifiScannerDelegate* delegate, std::shared_ptr<WifiDeviceDatabase> database)
    : m_delegate(delegate), m_database(std::move(database)), m_center(OBLNotificationCenter::defaultCenter())
{
    m_observers.push_back(
        m_center->addObserver(PCSETFOTADELEGATE, [this](const OBLNotification& n) { setFOTADelegate(n); }));
}

WifiScanner::~WifiScanner()
{
    for (const auto id : m_observers)
        m_center->removeObserver(id);
    if (m_observing && m_database)
        m_database->removeObserver(this);
    std::vector<std::thread> workers;
    // Workers may start others (entering OBL mode starts the preparation):
    // join until none is left.
    for (;;) {
        {
            const std::scoped_lock lock(m_workersLock);
            workers.swap(m_workers);
        }
        if (workers.empty())
            break;
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
    }
}

void WifiScanner::runInBackground(std::function<void()> work)
{
    const std::scoped_lock lock(m_workersLock);
    m_workers.emplace_back(std::move(work));
}

void WifiScanner::startMonitoring(bool start)
{
    if (!start || !m_database)
        return;
    if (!m_observing) {
        m_database->addObserver(this);
        m_observing = true;
    }
    m_database->setUserAgent(userAgentProduct, userAgentOS);
    m_database->startSearch();
    readLocalApplication();
}

void WifiScanner::stopMonitoring(bool stop)
{
    m_stopRequested = stop;
}

void WifiScanner::readLocalApplication()
{
    const QDir resources(QDir(conduoBundleFolder()).filePath(QStringLiteral("Resources")));
    QString error;
    const std::optional<QVariantMap> root =
        PropertyListReader::readDictionaryFile(resources.filePath(QStringLiteral("AndroidZeltoSync.plist")), &error);
    if (!root) {
        PCLogControl::outputLog("WifiScanner application list not read: %s", qPrintable(error));
        return;
    }
    const QString version = localListString(*root, "version");
    const QString fileName = localListString(*root, "filename");
    const std::scoped_lock lock(m_localLock);
    m_localAPKVersion = version;
    m_localAPKPath = fileName.isEmpty() || !resources.exists(fileName) ? QString() : resources.filePath(fileName);
}

QString WifiScanner::localAPKVersion() const
{
    const std::scoped_lock lock(m_localLock);
    return m_localAPKVersion;
}

QString WifiScanner::localAPKPath() const
{
    const std::scoped_lock lock(m_localLock);
    return m_localAPKPath;
}

std::map<int, WifiDevicePtr> WifiScanner::managedDevices() const
{
    const std::scoped_lock lock(m_lock);
    return m_managedDevices;
}

void WifiScanner::setFOTADelegate(const OBLNotification& notification)
{
    std::shared_ptr<FOTADeviceConnector::Link> link;
    if (const auto* connector = std::any_cast<FOTADeviceConnector*>(&notification.object()); connector && *connector)
        link = (*connector)->link();
    const std::scoped_lock lock(m_fotaLock);
    m_fotaDelegate = std::move(link);
}

bool WifiScanner::sendToFOTADelegate(const std::function<void(FOTADeviceConnector&)>& send) const
{
    std::shared_ptr<FOTADeviceConnector::Link> link;
    {
        const std::scoped_lock lock(m_fotaLock);
        link = m_fotaDelegate;
    }
    return link && link->send(send);
}

void WifiScanner::UPnPDBWillUpdate(WifiDeviceDatabase& database)
{
    PCLogControl::outputLog("UPnPDBWillUpdate %ld", long(database.rootDevices().size()));
}

void WifiScanner::UPnPDBUpdated(WifiDeviceDatabase& database)
{
    if (m_delegate && m_delegate->hasUsbDevice()) {
        PCLogControl::outputLog("UPnPDBUpdated, but has a USB Device skip.");
        return;
    }
    const QList<WifiRootDevice> devices = database.rootDevices();
    PCLogControl::outputLog("UPnPDBUpdated %ld", long(devices.size()));
    QString managedIP;
    bool managed = false;
    {
        const std::scoped_lock lock(m_lock);
        if (const auto it = m_managedDevices.find(0); it != m_managedDevices.end() && it->second) {
            managed = true;
            managedIP = it->second->serverIP();
        }
    }
    bool managedSeen = false;
    int index = 0;
    for (const WifiRootDevice& device : devices) {
        PCLogControl::outputLog("%d %s,xml:%s", index++, qUtf8Printable(device.friendlyName),
                                qUtf8Printable(device.descriptionURL));
        // The phone's address is the host of a description served at the
        // service's port.
        const QUrl url(device.descriptionURL, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()
            || QString::number(url.port()) != m_servicePort)
            continue;
        const QString ip = url.host();
        if (managed) {
            managedSeen = managedSeen || ip == managedIP;
            continue;
        }
        PCLogControl::outputLog("Hi WIFI,Found Zelto device \"%s\", IP is %s", qUtf8Printable(device.friendlyName),
                                qUtf8Printable(ip));
        WifiDevicePlug(ip, m_servicePort, device.descriptionURL);
    }
    if (managed && !managedSeen)
        wifiDeviceUnplug();
}

void WifiScanner::WifiDevicePlug(const QString& ip, const QString& httpPort, const QString& location)
{
    DCHTTPCarrier carrier;
    DCHTTPRequest request;
    request.url = location.toUtf8();
    request.timeoutSeconds = descriptionTimeout;
    request.replyLimit = descriptionLimit;
    Description description;
    if (DCHTTPCarrier::isSendable(request)) {
        const DCHTTPResponse response = carrier.send(request);
        if (response.succeeded() && response.status >= 200 && response.status < 300)
            description = readDescription(response.body);
    }
    const std::optional<QVariantMap> pair =
        m_delegate && !description.udn.isEmpty() ? m_delegate->queryWifiAuth(description.udn) : std::nullopt;
    if (!pair) {
        PCLogControl::outputLog("%s, has no pair.", qUtf8Printable(location));
        return;
    }
    const WifiDevicePtr device = getWifiDevice();
    if (!device) {
        PCLogControl::outputLog("alloc WifiDevice failed");
        return;
    }
    device->setClient(description.udn, QString());
    device->setServerIp(ip, httpPort);
    device->setPair(pair->value(QStringLiteral("Username")).toString(),
                    pair->value(QStringLiteral("Password")).toString());
    runInBackground([this, device, description] {
        deviceEnteredOBL(device, description.serialNumber, description.modelName);
    });
}

WifiDevicePtr WifiScanner::getWifiDevice()
{
    auto device = std::make_shared<WifiDevice>();
    device->setScanner(this);
    return device;
}

void WifiScanner::deviceEnteredOBL(const WifiDevicePtr& device, const QString& serialNumber, const QString& modelName)
{
    PCLogControl::outputLog("wifiDevice entered OBL");
    {
        const std::scoped_lock lock(m_lock);
        if (m_managedDevices.count(0)) {
            PCLogControl::outputLog("callback...");
            return;
        }
        m_managedDevices[0] = device;
    }
    sendToFOTADelegate([&](FOTADeviceConnector& fota) { fota.setOsModeType(true, serialNumber, 1); });
    if (m_delegate)
        m_delegate->wifiDeviceDetected_New(device, {{QStringLiteral("DeviceModel"), modelName}});
    if (!device->getDeviceModel()) {
        {
            const std::scoped_lock lock(m_lock);
            m_managedDevices.clear();
        }
        if (m_delegate)
            m_delegate->wifiDeviceStatus(nullptr, false, OBLError());
        return;
    }
    if (device->available())
        runInBackground([this, device] { prepareDevice(device); });
}

bool WifiScanner::prepareDevice(const WifiDevicePtr& device)
{
    auto isManaged = [this] {
        const std::scoped_lock lock(m_lock);
        return m_managedDevices.count(0) > 0;
    };
    PCLogControl::outputLog("preparing apk...");
    OBLError error;
    if (!device->prepareApkForConnection(&error)) {
        PCLogControl::outputLog("%s apk not available", "@____@");
        if (m_delegate && isManaged())
            m_delegate->wifiDeviceStatus(device, false, error);
        return false;
    }
    OBLError timeError;
    const auto now = RUDURCalendarsServiceGetCurrentTime(*device, 0, &timeError);
    if (isErrorSet(timeError))
        PCLogControl::outputLog("getDeviceCurrent:error:%s", qUtf8Printable(errorDescription(timeError)));
    else
        PCLogControl::outputLog("getDeviceCurrent:%s", now ? qUtf8Printable(now->content()) : "(null)");
    PCLogControl::outputLog("seting up device...");
    if (!device->setupDevice()) {
        PCLogControl::outputLog("%s can not setup device", "@____@");
        if (m_delegate && isManaged())
            m_delegate->wifiDeviceStatus(device, false, createDCError(30));
        return false;
    }
    PCLogControl::outputLog("%s apk status OK", "*(^_^)/*");
    device->getDeviceStorageInfos();
    QVariantMap baseInfo = device->getDeviceBaseInfoFromApk().value_or(QVariantMap());
    baseInfo.insert(QStringLiteral("device"), QVariant::fromValue(PCDevicePtr(device)));
    baseInfo.insert(QStringLiteral("WQPhone"), QStringLiteral("FALSE"));
    PCLogControl::outputLog("prepareDevice:getDeviceBaseInfoFromApk:veldraVersion:%s",
                            qUtf8Printable(device->deviceVeldraVersion()));
    if (m_delegate) {
        m_delegate->wifiDeviceStatus(device, true, OBLError());
        m_delegate->wifiDeviceBaseInfo(device, baseInfo);
    }
    sendToFOTADelegate([&](FOTADeviceConnector& fota) {
        fota.setHomeInfo(baseInfo);
        fota.wifiDeviceDetected(device);
    });
    return true;
}

void WifiScanner::wifiDeviceUnplug()
{
    PCLogControl::outputLog("wifiDevice unplugged");
    const FOTADeviceConnector* fota = nullptr;
    {
        const std::scoped_lock lock(m_fotaLock);
        fota = m_fotaDelegate ? m_fotaDelegate->connector() : nullptr;
    }
    const bool hasFota = fota != nullptr;
    if (hasFota)
        PCLogControl::outputLog("fotaDelegate:%p", static_cast<const void*>(fota));
    else
        PCLogControl::outputLog("fotaDelegate is null.");
    sendToFOTADelegate([](FOTADeviceConnector& fota) {
        PCLogControl::outputLog("USBScanner:Set FOTA OS TYPE is null.");
        fota.setOsModeType(false, QString(), 0);
        PCLogControl::outputLog("USBScanner:FOTA:deviceVanished...");
        fota.wifiDeviceVanished(nullptr);
    });
    WifiDevicePtr device;
    {
        const std::scoped_lock lock(m_lock);
        if (const auto it = m_managedDevices.find(0); it != m_managedDevices.end())
            device = it->second;
    }
    if (!device) {
        PCLogControl::outputLog("WIFIScanner:can not find device...");
        if (m_delegate)
            m_delegate->wifiDeviceStatus(nullptr, false, createDCError(50));
    }
    if (m_delegate)
        m_delegate->wifiDeviceVanished(device);
    PCLogControl::outputLog("WIFIDeviceVanished: disableDevice begin");
    if (device)
        device->disableDevice(0, false);
    PCLogControl::outputLog("WIFIDeviceVanished: disableDevice end");
    {
        const std::scoped_lock lock(m_lock);
        m_managedDevices.clear();
    }
    PCLogControl::outputLog("WIFIScanner:deviceVanished end");
}
