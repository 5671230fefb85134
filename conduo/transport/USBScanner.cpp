#include "USBScanner.h"

#include "LogTexts.h"

#include "ADBScannerDelegate.h"
#include "AdbRunner.h"
#include "DCError.h"
#include "PCDevice.h"

#include "OBLNotification.h"
#include "PCLogControl.h"
#include "PropertyListReader.h"

// USB monitoring and the connection sequence.
#include "AdbRunner.h"
#include "DeviceQueue.h"
#include "MTPDeviceInUncacheMode.h"
#include "PCAcmSocketDevice.h"
#include "PCDeviceXml.h"
#include "RUDURCalendarsService.h"
#include "UMSDevice.h"
#include "VolumeService.h"
#include "WSPSCurrentTime.h"
#include "libMTPLogLevel.h"
#include "linux/UdevUSBEventSource.h"

#include "Basilo.h"
#include "OBLBundle.h"
#include "OBLMonitorProgram.h"
#include "OBLClock.h"
#include "OBLProcesses.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>


#include <algorithm>
#include <cxxabi.h>
#include <pthread.h>
#include <typeinfo>

namespace {

std::mutex sourceFactoryLock;
USBScanner::EventSourceFactory sourceFactory;
std::atomic<bool> pluggedIn{false};
std::atomic<double> currentDevicePlugTimespan{0};

USBScanner::EventSourceFactory eventSourceFactory()
{
    const std::scoped_lock lock(sourceFactoryLock);
    return sourceFactory;
}

double secondsOf(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

double nowSeconds()
{
    return secondsOf(OBLClock::current()->wallTime());
}

QString className(const ADBDevice& device)
{
    const char* mangled = typeid(device).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

// A list's value as text (strings as they are, numbers in decimal).
QString localListText(const QVariantMap& dict, const char* key)
{
    const QVariant value = dict.value(QLatin1String(key));
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return {};
    }
}

} // namespace

const char* const USBScanner::monitorThreadName = "USB Events Monitor";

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
    cancelMonitor();
    requestStop();
    waitForOperations();
    joinWorkers();
    // The devices may outlive the scanner (their owners hold them): their
    // channels stop now and they forget the scanner.
    DeviceTable devices;
    {
        const std::scoped_lock lock(m_lock);
        devices = m_cachedDevices;
        devices.insert(m_managedDevices.begin(), m_managedDevices.end());
    }
    for (const auto& [location, device] : devices)
        device->stopFDHandler();
    for (const auto& [location, device] : devices)
        device->setScanner(nullptr);
    if (const auto bridge = acmDevice())
        dropAcmDevice(bridge);
}

void USBScanner::startMonitoring(bool full)
{
    quint64 ticket = 0;
    {
        const std::scoped_lock lock(m_monitorLock);
        ticket = m_stopRequests;
        ++m_startsRunning;
    }
    const auto leave = qScopeGuard([this] {
        {
            const std::scoped_lock lock(m_monitorLock);
            --m_startsRunning;
        }
        m_startsChanged.notify_all();
    });
    const auto stopped = [this, ticket] {
        const std::scoped_lock lock(m_monitorLock);
        return m_stopRequests != ticket;
    };
    restartADBServer();
    if (stopped())
        return;
    if (full)
        readLocalApplications();
    initDeviceXml();
    // Checked and acted on under the lock the stop takes to cancel the
    // monitor: either this start gives up, or the stop finds its thread.
    const std::scoped_lock lock(m_monitorLock);
    if (m_stopRequests != ticket)
        return;
    m_stopping = false;
    if (m_monitor.joinable())
        return; // one monitor per scanner
    // The monitor reads the catalogue without a lock: it is set before it starts.
    m_supportedDevices = getDeviceXmlDict();
    const EventSourceFactory factory = eventSourceFactory();
    m_source = factory ? factory() : std::make_unique<UdevUSBEventSource>();
    m_monitorInitialized = false;
    try {
        m_monitor = std::thread([this, source = m_source.get()] {
            // The kernel keeps 15 characters of a thread's name.
            pthread_setname_np(pthread_self(), QByteArray(monitorThreadName).left(15).constData());
            monitorBody(*source);
        });
    } catch (const std::system_error&) {
        PCLogControl::outputLog("[ADBScanner startMonitoring]:ERROR can not allocate NSThread");
    }
    watchDisks();
}

void USBScanner::interruptStart()
{
    const std::scoped_lock lock(m_monitorLock);
    ++m_stopRequests;
}

void USBScanner::cancelMonitor()
{
    std::thread monitor;
    std::unique_ptr<USBEventSource> source;
    std::shared_ptr<VolumeService> volumes;
    {
        const std::scoped_lock lock(m_monitorLock);
        if (m_source)
            m_source->interrupt();
        monitor = std::move(m_monitor);
        source = std::move(m_source);
        volumes = std::move(m_volumes);
    }
    if (volumes)
        volumes->unsubscribe(m_volumesListener);
    if (monitor.joinable())
        monitor.join();
}

void USBScanner::watchDisks()
{
    if (m_volumes)
        return;
    m_volumes = VolumeService::shared();
    m_volumesListener = m_volumes->subscribe([this](VolumeService::Event event, const VolumeService::Disk& disk) {
        if (event == VolumeService::Event::Added)
            peekDisk(disk.bsdName, disk.locationID);
        else
            diskDisappears(disk.bsdName);
    });
}

void USBScanner::peekDisk(const QString& bsdName, quint32 locationID)
{
    PCLogControl::outputLog("peek disk...");
    PCLogControl::outputLog("disk locationID %u, finding device...", locationID);
    const auto device = std::dynamic_pointer_cast<UMSDevice>(findManagedDeviceByLocationID(locationID));
    if (!device) {
        PCLogControl::outputLog("can not find device by location ID");
        return;
    }
    startWorker([this, device, bsdName] {
        device->addBsdDisk(bsdName);
        device->mountDisk(bsdName, true, [this] { return isStopping(); });
    });
}

void USBScanner::diskDisappears(const QString& bsdName)
{
    std::shared_ptr<UMSDevice> owner;
    {
        const std::scoped_lock lock(m_lock);
        for (const auto& [location, device] : m_managedDevices) {
            const auto ums = std::dynamic_pointer_cast<UMSDevice>(device);
            if (ums && ums->removeDisk(bsdName)) {
                owner = ums;
                break;
            }
        }
    }
    if (owner)
        owner->diskUnmounted(bsdName);
}

void USBScanner::stopMonitoring(bool all)
{
    {
        // A start still restarting the server would start it again after
        // this stop stopped it, and its monitor after this stop ended it.
        std::unique_lock lock(m_monitorLock);
        ++m_stopRequests;
        m_startsChanged.wait(lock, [this] { return m_startsRunning == 0; });
    }
    cancelMonitor();
    if (all) {
        // A running connection sequence gives up at its next check.
        requestStop();
        waitForOperations();
        DeviceTable devices;
        {
            const std::scoped_lock lock(m_lock);
            devices = m_cachedDevices;
            devices.insert(m_managedDevices.begin(), m_managedDevices.end());
        }
        const double now = nowSeconds();
        for (const auto& [location, device] : devices) {
            if (device->available())
                USBDeviceVanished(location, now, true);
        }
        joinWorkers();
        // A program that keeps to its own server ends the one it started,
        // monitor or not (the monitor's next command starts one of its own);
        // the user's server it never touches.
        if (AdbRunner::keepsToOwnServer()) {
            if (AdbRunner::ownsServer())
                stopADBServer();
        } else if (!OBLProcesses::isRunning(QStringLiteral("OBLMonitor"))) {
            stopADBServer();
        }
    } else if (!OBLProcesses::isRunning(QStringLiteral("orbilo"))) {
        stopADBServer();
    }
}

void USBScanner::deviceVanishFromWakeup(const PCDevicePtr& pcDevice)
{
    if (!pcDevice) {
        PCLogControl::outputLog("USBScanner:deviceVanishFromWakeup:can not find device...");
        if (m_delegate)
            m_delegate->adbDeviceStatus(nullptr, false, DCErrorWithCode(50));
        return;
    }
    if (m_delegate)
        m_delegate->adbDeviceVanished(pcDevice);
    PCLogControl::outputLog("device pid[0x%X],acm[%s]", pcDevice->pid(), pcDevice->deviceIsAcm() ? "Y" : "N");
    if (pcDevice->deviceIsAcm()) {
        if (const auto bridge = acmDevice())
            dropAcmDevice(bridge);
    }
    // Only the USB transport's own devices have a channel and ports to release.
    if (const auto device = std::dynamic_pointer_cast<ADBDevice>(pcDevice)) {
        PCLogControl::outputLog("USBDeviceVanished:deviceVanishFromWakeup: device Classname: %s",
                                qUtf8Printable(className(*device)));
        PCLogControl::outputLog("USBDeviceVanished:deviceVanishFromWakeup: stopFDHandler");
        device->stopFDHandler();
        PCLogControl::outputLog("USBDeviceVanished:deviceVanishFromWakeup: releaseDevicePorts");
        device->releaseDevicePorts();
        PCLogControl::outputLog("USBDeviceVanished:deviceVanishFromWakeup: disableDevice");
        device->disableDevice(nowSeconds(), false);
        if (!isPluggin()) {
            PCLogControl::outputLog("USBDeviceVanished:deviceVanishFromWakeup:deviceClass:%s",
                                    qUtf8Printable(className(*device)));
            device->releaseDeviceHandler();
        }
    }
    m_mtpConnected = false;
    PCLogControl::outputLog("USBScanner:deviceVanishFromWakeup:deviceVanished end");
}

void USBScanner::initDeviceXml() const
{
    const QVariantMap catalogue = PCDeviceXml::sharedPCDeviceXml()->initDeviceXml();
    if (catalogue.isEmpty())
        return;
    QVariantMap supported = catalogue;
    supported.remove(QStringLiteral("Version"));
    supported.remove(QStringLiteral("HideUMSVolumes"));
    const std::scoped_lock lock(m_catalogueLock);
    m_hideUMSVolumes = catalogue.value(QStringLiteral("HideUMSVolumes")).toString() == QLatin1String("1");
    m_deviceFileVersion = catalogue.value(QStringLiteral("Version")).toString();
    m_supportedDeviceDict = supported;
}

QString USBScanner::currentVersionOfDeviceFile() const
{
    {
        const std::scoped_lock lock(m_catalogueLock);
        if (m_supportedDeviceDict)
            return m_deviceFileVersion;
    }
    initDeviceXml();
    const std::scoped_lock lock(m_catalogueLock);
    return m_deviceFileVersion;
}

QString USBScanner::localPathOfDeviceFile() const
{
    return PCDeviceXml::localPathOfDeviceFile();
}

QVariantMap USBScanner::getDeviceXmlDict() const
{
    {
        const std::scoped_lock lock(m_catalogueLock);
        if (m_supportedDeviceDict)
            return *m_supportedDeviceDict;
    }
    initDeviceXml();
    const std::scoped_lock lock(m_catalogueLock);
    return m_supportedDeviceDict.value_or(QVariantMap());
}

bool USBScanner::hideUMSVolumes() const
{
    const std::scoped_lock lock(m_catalogueLock);
    return m_hideUMSVolumes;
}

std::shared_ptr<MTPDevice> USBScanner::getMTPDevice(quint32 locationID, const QString& serialNumber, double timestamp)
{
    auto device = std::make_shared<MTPDeviceInUncacheMode>(serialNumber, locationID, timestamp);
    ADBDevicePtr previous;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_managedDevices.count(locationID)) {
            if (const auto it = m_cachedDevices.find(locationID); it != m_cachedDevices.end())
                previous = it->second;
        }
    }
    if (previous) {
        PCLogControl::outputLog("getMTPDevice:className:%s", qUtf8Printable(className(*previous)));
        if (std::dynamic_pointer_cast<MTPDevice>(previous))
            previous->releaseOnlyLibmtp();
    }
    putDevice(locationID, device);
    return device;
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

bool USBScanner::needToKillADB() const
{
    return !AdbRunner::serverIsForeign();
}

bool USBScanner::stopADBServer()
{
    if (AdbRunner::serverIsForeign())
        return true;
    OBLError error;
    AdbRunner::executeAdbTask({QStringLiteral("kill-server")}, 0, &error);
    // A server that would not answer in time has been killed by then.
    return !isErrorSet(error) || error.code() == 5;
}

bool USBScanner::startADBServer()
{
    // A server just told to stop can still hold its port for a moment:
    // a start then reaches the dying server ("protocol fault") and is
    // tried again once it is gone.
    const auto clock = OBLClock::current();
    for (int attempt = 0;; ++attempt) {
        OBLError error;
        const QString output = AdbRunner::executeAdbTask({QStringLiteral("start-server")}, 0, &error);
        if (!isErrorSet(error))
            return true;
        if (attempt == 4 || !output.contains(QLatin1String("protocol fault")) ||
            !clock->sleepFor(std::chrono::milliseconds(200)))
            return false;
    }
}

bool USBScanner::restartADBServer()
{
    if (!needToKillADB())
        return true;
    return stopADBServer() && startADBServer();
}

void USBScanner::USBDeviceDetected(const QVariantMap& plugRecord)
{
    const std::scoped_lock objectLock(m_objectLock);
    m_plugDevnum = quint8(plugRecord.value(QStringLiteral("devnum")).toUInt());
    USBDeviceDetected(plugRecord.value(QStringLiteral("locationID")).toUInt(),
                      plugRecord.value(QStringLiteral("pid")).toUInt(),
                      plugRecord.value(QStringLiteral("serialNumber")).toString(),
                      secondsOf(plugRecord.value(QStringLiteral("timestamp")).toDateTime()));
}

void USBScanner::USBDeviceVanished(const QVariantMap& unplugRecord)
{
    const std::scoped_lock objectLock(m_objectLock);
    USBDeviceVanished(unplugRecord.value(QStringLiteral("locationID")).toUInt(),
                      secondsOf(unplugRecord.value(QStringLiteral("timestamp")).toDateTime()), false);
    m_isInUnplugRunloop = true;
    PCLogControl::outputLog("device vanishement handler is about to exit");
}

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

// ---- USB monitoring and the device tables

void USBScanner::setEventSourceFactory(EventSourceFactory factory)
{
    const std::scoped_lock lock(sourceFactoryLock);
    sourceFactory = std::move(factory);
}

quint16 USBScanner::makerVendorID()
{
    const QVariant value =
        OBLBundle(conduoBundleFolder()).infoDictionary().value(QStringLiteral("USBVendorID"));
    bool ok = false;
    const uint id = value.typeId() == QMetaType::QString ? value.toString().toUInt(&ok, 0) : value.toUInt(&ok);
    return ok && id <= 0xFFFF ? quint16(id) : 0;
}

QVariantMap USBScanner::catalogueEntry(const QVariantMap& catalogue, quint32 productID)
{
    const QVariantMap byKey = catalogue.value(QString::number(productID)).toMap();
    if (byKey.contains(QStringLiteral("pid")))
        return byKey;
    for (const QVariant& value : catalogue) {
        const QVariantMap entry = value.toMap();
        if (entry.contains(QStringLiteral("pid")) && entry.value(QStringLiteral("pid")).toULongLong() == productID)
            return entry;
    }
    return {};
}

bool USBScanner::isPluggin()
{
    return pluggedIn;
}

double USBScanner::getCurrentPluginTimespan()
{
    return currentDevicePlugTimespan;
}

USBScanner::DeviceTable USBScanner::managedDevices() const
{
    const std::scoped_lock lock(m_lock);
    return m_managedDevices;
}

USBScanner::DeviceTable USBScanner::cachedDevices() const
{
    const std::scoped_lock lock(m_lock);
    return m_cachedDevices;
}

ADBDevicePtr USBScanner::findDeviceByLocationID(quint32 locationID) const
{
    const std::scoped_lock lock(m_lock);
    if (const auto it = m_managedDevices.find(locationID); it != m_managedDevices.end())
        return it->second;
    if (const auto it = m_cachedDevices.find(locationID); it != m_cachedDevices.end())
        return it->second;
    return nullptr;
}

ADBDevicePtr USBScanner::findManagedDeviceByLocationID(quint32 locationID) const
{
    const std::scoped_lock lock(m_lock);
    const auto it = m_managedDevices.find(locationID);
    return it != m_managedDevices.end() ? it->second : nullptr;
}

#define LOCAL_APPLICATION(name)                                                                                        \
    QString USBScanner::name() const                                                                                   \
    {                                                                                                                  \
        const std::scoped_lock lock(m_localLock);                                                                      \
        return m_localApplications.value(QStringLiteral(#name)).toString();                                            \
    }
LOCAL_APPLICATION(localAPKVersion)
LOCAL_APPLICATION(localAPKMajorVersion)
LOCAL_APPLICATION(localAPKPath)
LOCAL_APPLICATION(localAPKVersion2)
LOCAL_APPLICATION(localAPKMajorVersion2)
LOCAL_APPLICATION(localAPKPath2)
LOCAL_APPLICATION(localPKGVersion)
LOCAL_APPLICATION(localPKGMajorVersion)
LOCAL_APPLICATION(localPKGPath)
#undef LOCAL_APPLICATION

void USBScanner::readLocalApplications()
{
    const QDir resources(QDir(conduoBundleFolder()).filePath(QStringLiteral("Resources")));
    // Our own resource, but a file on disk all the same: the bounded reader
    // reads it, and a damaged one counts as none.
    QString error;
    const std::optional<QVariantMap> root =
        PropertyListReader::readDictionaryFile(resources.filePath(QStringLiteral("AndroidZeltoSync.plist")), &error);
    if (!root) {
        PCLogControl::outputLog("USBScanner application list not read: %s", qPrintable(error));
        return;
    }
    auto resourcePath = [&](const QString& name) {
        return name.isEmpty() || !resources.exists(name) ? QString() : resources.filePath(name);
    };
    // Table of the list's keys and the scanner's names; paths are resources.
    struct Row
    {
        const char* name;
        const char* key;
        bool isPath;
    };
    static constexpr Row rows[] = {
        {"localAPKVersion", "version", false},      {"localAPKMajorVersion", "majorversion", false},
        {"localAPKPath", "filename", true},         {"localAPKVersion2", "version2", false},
        {"localAPKMajorVersion2", "majorversion2", false}, {"localAPKPath2", "filename2", true},
        {"localPKGVersion", "pkgVersion", false},   {"localPKGMajorVersion", "pkgMajorVersion", false},
        {"localPKGPath", "pkgFilename", true},
    };
    QVariantMap values;
    for (const Row& row : rows) {
        const QString text = localListText(*root, row.key);
        QString value = row.isPath ? resourcePath(text) : text;
        if (qstrcmp(row.name, "localAPKPath2") == 0)
            value.remove(QLatin1String("_zeltoDebug"));
        values.insert(QString::fromLatin1(row.name), value);
    }
    const std::scoped_lock lock(m_localLock);
    m_localApplications = values;
}

void USBScanner::monitorBody(USBEventSource& source)
{
    if (!source.open()) {
        std::fprintf(stderr, "Can't create a USB matching dictionary\n");
        return;
    }
    for (const QVariant& value : std::as_const(m_supportedDevices)) {
        const QVariantMap entry = value.toMap();
        if (entry.contains(QStringLiteral("pid")))
            PCLogControl::outputLog("device entry: vid=0x%llX, pid=0x%llX, modes=%s",
                                    entry.value(QStringLiteral("vid")).toULongLong(),
                                    entry.value(QStringLiteral("pid")).toULongLong(),
                                    qUtf8Printable(entry.value(QStringLiteral("modes")).toStringList().join(',')));
    }
    for (const USBDeviceEvent& event : source.enumerate())
        devicePlugged(event);
    m_monitorInitialized = true;
    for (;;) {
        PCLogControl::outputLog("waiting for device and disk events...");
        const std::optional<USBDeviceEvent> event = source.next();
        if (!event)
            break;
        if (event->action == USBDeviceEvent::Action::Added)
            devicePlugged(*event);
        else
            deviceUnplugged(*event);
    }
}

void USBScanner::devicePlugged(const USBDeviceEvent& event)
{
    // What the system's matching of the catalogue's vendor and product ids
    // lets through: the maker's devices that the catalogue lists.
    if (event.vendorID != makerVendorID())
        return;
    bool listed = false;
    for (const QVariant& value : std::as_const(m_supportedDevices)) {
        const QVariantMap entry = value.toMap();
        listed = listed
                 || (entry.contains(QStringLiteral("pid"))
                     && entry.value(QStringLiteral("pid")).toULongLong() == event.productID
                     && entry.value(QStringLiteral("vid")).toULongLong() == event.vendorID);
    }
    if (!listed)
        return;
    // The removal names the device only by its path (an arrival may also be
    // reported twice, by the enumeration and by the monitor).
    if (!m_locations.emplace(event.devpath, event.locationID).second)
        return;
    if (event.serialNumber.isEmpty())
        return;
    // Only a managed phone still on the bus keeps others out. One whose
    // removal has been seen stays managed until its queued vanish has run; a
    // replug of it, or its coming back from a reboot, would be lost for good
    // if it were turned away meanwhile. Its identification waits for that
    // vanish instead (queue).
    const DeviceTable managed = managedDevices();
    const bool anotherPlugged = std::any_of(m_locations.begin(), m_locations.end(), [&](const auto& plugged) {
        return plugged.first != event.devpath && managed.count(plugged.second) > 0;
    });
    if (anotherPlugged) {
        PCLogControl::outputLog("Skip plug event %d because there was another device plugged.", int(event.productID));
        return;
    }
    PCLogControl::outputLog("usb event:devicePlugged, pid=0x%X, sn=%s, locationID=%u", event.productID,
                            qUtf8Printable(event.serialNumber), event.locationID);
    pluggedIn = true;
    USBDevicePlugin({{QStringLiteral("pid"), uint(event.productID)},
                     {QStringLiteral("locationID"), uint(event.locationID)},
                     {QStringLiteral("timestamp"), OBLClock::current()->wallTime()},
                     {QStringLiteral("serialNumber"), event.serialNumber},
                     {QStringLiteral("devnum"), uint(event.devnum)}});
}

void USBScanner::deviceUnplugged(const USBDeviceEvent& event)
{
    const auto it = m_locations.find(event.devpath);
    if (it == m_locations.end())
        return;
    const quint32 location = it->second;
    m_locations.erase(it);
    PCLogControl::outputLog("usb event:deviceUnPlugged, locationID=%d", qint32(location));
    pluggedIn = false;
    USBDeviceUnplug({{QStringLiteral("locationID"), uint(location)},
                     {QStringLiteral("timestamp"), OBLClock::current()->wallTime()}});
}

void USBScanner::USBDevicePlugin(const QVariantMap& plugRecord)
{
    queue(&USBScanner::USBDeviceDetected, plugRecord, QueuedHandling::Plug);
}

void USBScanner::USBDeviceUnplug(const QVariantMap& unplugRecord)
{
    queue(&USBScanner::USBDeviceVanished, unplugRecord, QueuedHandling::Unplug);
}

void USBScanner::queue(void (USBScanner::*action)(const QVariantMap&), const QVariantMap& record,
                       QueuedHandling handling)
{
    // The scanner waits for its operations before it goes, so they may hold it unretained.
    auto operation = std::make_shared<DeviceConnetOp>([this, action](const QVariantMap& r) { (this->*action)(r); },
                                                      record);
    {
        const std::scoped_lock lock(m_workersLock);
        const auto finished = [](const auto& op) { return op->isFinished(); };
        std::erase_if(m_operations, finished);
        std::erase_if(m_pendingVanishes, finished);
        if (handling == QueuedHandling::Plug) {
            // The queue runs operations side by side and the object lock
            // takes them in no set order: a replugged phone identified
            // before the old device object's vanish has run would be taken
            // down by it.
            for (const auto& vanish : m_pendingVanishes)
                operation->addDependency(vanish);
        } else {
            m_pendingVanishes.push_back(operation);
        }
        m_operations.push_back(operation);
    }
    DeviceQueue::sharedDeviceQueue()->addOperation(operation);
}

void USBScanner::waitForOperations()
{
    std::vector<std::shared_ptr<OBLOperation>> operations;
    {
        const std::scoped_lock lock(m_workersLock);
        operations.swap(m_operations);
        m_pendingVanishes.clear();
    }
    for (const auto& operation : operations)
        operation->waitUntilFinished();
}

void USBScanner::startWorker(std::function<void()> body)
{
    std::unique_lock lock(m_workersLock);
    // Threads that have ended are joined as new ones start.
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        const auto finished = std::find(m_finishedWorkers.begin(), m_finishedWorkers.end(), it->get_id());
        if (finished == m_finishedWorkers.end()) {
            ++it;
            continue;
        }
        m_finishedWorkers.erase(finished);
        it->join();
        it = m_workers.erase(it);
    }
    m_workers.emplace_back([this, body = std::move(body)] {
        body();
        const std::scoped_lock done(m_workersLock);
        m_finishedWorkers.push_back(std::this_thread::get_id());
        m_workersChanged.notify_all();
    });
}

void USBScanner::joinWorkers()
{
    std::list<std::thread> workers;
    {
        const std::scoped_lock lock(m_workersLock);
        workers.swap(m_workers);
        m_finishedWorkers.clear();
    }
    for (std::thread& worker : workers) {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach(); // a preparation that ends its own scanner's monitoring
        else
            worker.join();
    }
}

void USBScanner::requestStop()
{
    {
        // Under the lock the waits hold, so that none misses it.
        const std::scoped_lock lock(m_workersLock);
        m_stopping = true;
    }
    m_workersChanged.notify_all();
}

bool USBScanner::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_workersLock);
    const auto clock = OBLClock::current();
    clock->waitFor(lock, m_workersChanged, duration, [this] { return m_stopping.load(); });
    return !m_stopping && !clock->isInterrupted();
}

void USBScanner::reportStatus(const PCDevicePtr& device, bool ok, const OBLError& error)
{
    if (m_delegate)
        m_delegate->adbDeviceStatus(device, ok, error);
}

void USBScanner::USBDeviceVanished(quint32 locationID, double timestamp, bool closeApp)
{
    PCLogControl::outputLog("device unplugged, locationID: %u", locationID);
    if (fotaDelegate())
        PCLogControl::outputLog("fotaDelegate:%p", static_cast<const void*>(fotaDelegate()));
    else
        PCLogControl::outputLog("fotaDelegate is null.");
    sendToFOTADelegate([](FOTADeviceConnector& fota) {
        PCLogControl::outputLog("USBScanner:Set FOTA OS TYPE is null.");
        fota.setOsModeType(false, QString(), 0);
        PCLogControl::outputLog("USBScanner:FOTA:deviceVanished...");
        fota.deviceVanished(nullptr);
    });
    const ADBDevicePtr device = findDeviceByLocationID(locationID);
    if (!device) {
        PCLogControl::outputLog("USBScanner:can not find device...");
        reportStatus(nullptr, false, DCErrorWithCode(50));
        return;
    }
    if (m_delegate)
        m_delegate->adbDeviceVanished(device);
    PCLogControl::outputLog("device pid[0x%X],acm[%s]", device->pid(), device->deviceIsAcm() ? "Y" : "N");
    if (device->deviceIsAcm()) {
        if (const auto bridge = acmDevice())
            dropAcmDevice(bridge);
    }
    PCLogControl::outputLog("USBDeviceVanished: device Classname: %s", qUtf8Printable(className(*device)));
    PCLogControl::outputLog("USBDeviceVanished: stopFDHandler");
    device->stopFDHandler();
    PCLogControl::outputLog("USBDeviceVanished: releaseDevicePorts");
    device->releaseDevicePorts();
    PCLogControl::outputLog("USBDeviceVanished: disableDevice");
    device->disableDevice(timestamp, closeApp);
    if (!isPluggin()) {
        PCLogControl::outputLog("USBDeviceVanished:deviceClass:%s", qUtf8Printable(className(*device)));
        device->releaseDeviceHandler();
    }
    m_mtpConnected = false;
    PCLogControl::outputLog("USBScanner:deviceVanished end");
}

// ---- The connection sequence

void USBScanner::putDevice(quint32 locationID, const ADBDevicePtr& device)
{
    device->setScanner(this);
    const std::scoped_lock lock(m_lock);
    m_cachedDevices[locationID] = device;
    m_managedDevices.erase(locationID);
}

ADBDevicePtr USBScanner::getUMSDevice(quint32 locationID, const QString& serialNumber, double timestamp)
{
    auto device = std::make_shared<UMSDevice>(serialNumber, locationID, timestamp);
    putDevice(locationID, device);
    return device;
}

void USBScanner::endSequence()
{
    PCLogControl::outputLog("UsbScanner: Detected: Finished : pool drain begin...");
    PCLogControl::outputLog("UsbScanner: Detected: Finished : pool drain end...");
}

void USBScanner::USBDeviceDetected(quint32 locationID, quint32 productID, const QString& serialNumber,
                                   double timestamp)
{
    currentDevicePlugTimespan = timestamp;
    PCLogControl::outputLog("device plugged,pid: 0x%X, serialNumber: %s, locationID: %u", productID,
                            qUtf8Printable(serialNumber), locationID);
    m_datePlug = nowSeconds();
    launchOBLMonitor(false);

    const QVariantMap catalogue = getDeviceXmlDict();
    const QVariantMap entry = catalogueEntry(catalogue, productID);
    if (entry.isEmpty()) {
        PCLogControl::outputLog("not supported device, ignore");
        return;
    }
    const QStringList modes = entry.value(QStringLiteral("modes")).toStringList();
    if (!modes.contains(QStringLiteral("MTP")))
        launchOBLMonitor(false);

    auto finish = qScopeGuard([this] { endSequence(); });
    auto fotaSend = [this](const std::function<void(FOTADeviceConnector&)>& send) { sendToFOTADelegate(send); };

    ADBDevicePtr device;
    std::shared_ptr<MTPDevice> mtp;
    std::optional<PlugWaitRecord> pending;
    if (modes.contains(QStringLiteral("MTP"))) {
        bool atOnce = false;
        mtp = connectMtpPhone(catalogue, entry, locationID, productID, serialNumber, timestamp, &pending, &atOnce);
        if (!mtp) {
            if (atOnce)
                finish.dismiss();
            return;
        }
        device = mtp;
    } else if (modes.contains(QStringLiteral("UMS"))) {
        PCLogControl::outputLog("ums device detected");
        device = getUMSDevice(locationID, serialNumber, timestamp);
        device->setPid(productID);
        device->setDeviceDict(catalogue);
        device->judgeACM(true);
        if (device->isAcmDevice()) {
            PCLogControl::outputLog("System Version:0x%x", ADBDevice::gestaltSystemVersion);
            if (ADBDevice::gestaltSystemVersion <= 0x106F) {
                PCLogControl::outputLog("Mac Os is 10.6,ums acm device run adb mode");
                device->judgeACM(false);
            }
        }
        fotaSend([&](FOTADeviceConnector& fota) { fota.setOsModeType(true, serialNumber, qint32(productID)); });
    } else if (modes.contains(QStringLiteral("ScreenLocked"))) {
        screenLockedPhone(locationID, productID, serialNumber, timestamp);
        return;
    } else if (modes.contains(QStringLiteral("Tud_Fastboot"))) {
        fotaSend([&](FOTADeviceConnector& fota) {
            fota.setOsModeType(false, serialNumber, qint32(productID));
            fota.firstShowWq(serialNumber, qint32(productID), false);
            auto bootDevice = std::make_shared<ADBDevice>(serialNumber, locationID, timestamp);
            bootDevice->setSerialNumber(serialNumber);
            bootDevice->setPid(productID);
            fota.deviceDetected(bootDevice);
        });
        return;
    } else {
        PCLogControl::outputLog("alloc ADBDevice failed");
        return;
    }

    // The common part.
    device->setSerialNumber(serialNumber);
    device->setPid(productID);
    device->setDeviceDict(entry);
    const bool previousRuv = getDeviceRuv();
    OBLError ruvError;
    const bool ruv = device->deviceIsRuv(&ruvError);
    setDeviceRuv(ruv);
    if (isErrorSet(ruvError) && ruvError.code() == 404) {
        PCLogControl::outputLog("device 404.");
        reportStatus(nullptr, false, DCErrorWithCode(modes.contains(QStringLiteral("UMS")) ? 49 : 47));
        return;
    }
    auto pluggedOut = [] {
        if (isPluggin())
            return false;
        PCLogControl::outputLog("isPluggin is no , goto finish...");
        return true;
    };
    if (!device->isAcmDevice()) {
        if (ruv != previousRuv) {
            PCLogControl::outputLog("killADBProcess,last ruv %s, now ruv %s", yesNo(previousRuv), yesNo(ruv));
            killADBProcess();
        }
        bool reachable = false;
        for (int attempt = 0; attempt < 4 && !reachable; ++attempt) {
            OBLError stateError;
            const AdbRunner::Result state =
                AdbRunner::run({QStringLiteral("-s"), serialNumber, QStringLiteral("get-state")}, 0, &stateError);
            if (pluggedOut())
                return;
            reachable = AdbRunner::isReachable(state);
            if (reachable)
                break;
            PCLogControl::outputLog("adb can not find the device");
            if (cachedDevices().empty())
                return;
            PCLogControl::outputLog("kill adb process after get-state is unknown, try restarting adb server");
            if (!restartADBServer()) {
                if (pluggedOut())
                    return;
                PCLogControl::outputLog("restart adb server failed");
                killADBProcess();
                if (pluggedOut())
                    return;
                PCLogControl::outputLog("kill adb process after restart adb server failed");
            }
        }
        if (!reachable) {
            device->openAdbFromMtp();
            reportStatus(nullptr, false, DCErrorWithCode(47));
            return;
        }
        if (pluggedOut())
            return;
        {
            const std::scoped_lock deviceLock(device->lock());
            if (!device->available())
                return;
            device->executeAdbTask({QStringLiteral("wait-for-device")}, 0, nullptr);
        }
        for (int check = 0; check < 20; ++check) {
            const QString booted = device->executeAdbTask(
                {QStringLiteral("shell"), QStringLiteral("getprop"), QStringLiteral("sys.boot_completed")}, 0, nullptr);
            if (booted.trimmed() == QLatin1String("1")) {
                PCLogControl::outputLog("adb status ok.");
                break;
            }
            if (!pause(std::chrono::seconds(1)))
                break;
        }
        device->executeAdbTask({QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("broadcast"),
                                QStringLiteral("-a"), QStringLiteral("com.zelto.action.usb.automount"),
                                QStringLiteral("--ei"), QStringLiteral("Enable"), QStringLiteral("1")},
                               0, nullptr);
        device->executeAdbTask({QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("broadcast"),
                                QStringLiteral("-a"), ADBDevice::SyncToolAction},
                               0, nullptr);
    }
    if (isStopping()) {
        PCLogControl::outputLog("detected handler canceled");
        return;
    }
    if (device->isAcmDevice()) {
        if (!connectAcmBridge(device, locationID, serialNumber))
            return;
    } else {
        if (mtp && !device->isRealAcmDevice()) {
            // A phone that can switch to its serial line is asked to.
            const QString detect = device->executeAdbTask(
                {QStringLiteral("shell"), QStringLiteral("getprop"), QStringLiteral("persist.sys.usb.obl_detect")}, 0,
                nullptr);
            if (detect.trimmed() == QLatin1String("1") || detect.trimmed() == QLatin1String("0")) {
                const bool switched = mtp->openAcmFromMtp();
                PCLogControl::outputLog("UsbScanner: Detected: not acm pid & has bsd file,ret[%d]", switched ? 1 : 0);
                return;
            }
            if (pending) {
                startWaitAnotherPlug2(*pending);
                pending.reset();
            }
            device->getOsType();
        }
        if (!device->doForwarding())
            return;
    }
    if (isStopping()) {
        PCLogControl::outputLog("detected handler canceled");
        return;
    }
    PCLogControl::outputLog("Connect Step 1:Device Connect Starting...");
    {
        const std::scoped_lock deviceLock(device->lock());
        if (device->available())
            device->startFDHandler();
    }
    if (mtp)
        launchOBLMonitor(false);
}

std::shared_ptr<MTPDevice> USBScanner::connectMtpPhone(const QVariantMap& catalogue, const QVariantMap& entry,
                                                       quint32 locationID, quint32 productID,
                                                       const QString& serialNumber, double timestamp,
                                                       std::optional<PlugWaitRecord>* pending, bool* atOnce)
{
    const bool acmAdbOff = entry.value(QStringLiteral("ACM_ADB_OFF")).toString() == QLatin1String("YES");
    PCLogControl::outputLog("mtp device detected");
    const std::shared_ptr<MTPDevice> device = getMTPDevice(locationID, serialNumber, timestamp);
    device->setUsbDevnum(m_plugDevnum);
    device->setPid(productID);
    device->setBIsOdmDevice(entry.value(QStringLiteral("ODM")).toString() == QLatin1String("YES"));
    device->setDeviceDict(catalogue);
    device->setIsConnectMtpFirst(true);
    device->judgeACM(true);

    // A phone on its serial line may need a moment before its storage shows.
    bool connected = false;
    OBLError error;
    auto storageMissing = [&] { return isErrorSet(error) && error.code() == 15; };
    for (int attempt = 1; attempt <= 5; ++attempt) {
        error = OBLError();
        connected = device->connect(&error);
        if (!device->isAcmDevice() || (connected && !storageMissing()) || attempt == 5)
            break;
        PCLogControl::outputLog("MTPConnect: connect ok ,storage failed, retry");
        if (!pause(std::chrono::seconds(1)))
            return nullptr;
    }

    if (connected && !isErrorSet(error)) {
        m_mtpConnected = true;
        PCLogControl::outputLog("%s Mount Success.", "(=^_^=)");
    } else {
        if (m_mtpConnected) {
            PCLogControl::outputLog("USBScanner: Detected: this mtp fail, but already has one connected, so skip.");
            return nullptr;
        }
        PCLogControl::outputLog("Connect [%s], error:%s", connected ? "ok" : "nok",
                                qUtf8Printable(errorOrNull(error)));
        if (acmAdbOff) {
            if (!connected) {
                startWorker([this, device] {
                    if (m_delegate)
                        m_delegate->deviceConnectMtpError(device, DCErrorWithCode(37));
                });
                return nullptr;
            }
        } else {
            PlugWaitRecord record{device, m_datePlug, DCErrorWithCode(37)};
            if (!storageMissing()) {
                startWaitAnotherPlug2(record);
                *atOnce = true;
                return nullptr;
            }
            PCLogControl::outputLog("Can't Get Storage,DO PIM.");
            *pending = std::move(record);
        }
    }

    const bool reachable = Basilo::checkConnectiavity();
    const bool sent = device->sendMacNetStatus(reachable);
    PCLogControl::outputLog("net is [%s], send mtp ret[%s]", reachable ? "ok" : "bad", sent ? "success" : "fail");

    if (acmAdbOff) {
        const bool switched = device->openAcmFromMtp();
        PCLogControl::outputLog("UsbScanner: Detected: not acm pid & has bsd file,ret[%d]", switched ? 1 : 0);
        return nullptr;
    }
    if (device->isAcmDevice()) {
        if (*pending) {
            startWaitAnotherPlug2(**pending);
            pending->reset();
        }
        PCLogControl::outputLog("System Version:0x%x", ADBDevice::gestaltSystemVersion);
        if (ADBDevice::gestaltSystemVersion <= 0x106F) {
            const bool first = device->openAdbFromMtp();
            const bool second = device->openAdbFromMtpIn106();
            PCLogControl::outputLog("Mac Os is 10.6,mtp acm device run adb mode,openAdbFromMtp ret1[%s],ret2[%s]",
                                    first ? "Ok" : "Nok", second ? "Ok" : "Nok");
            device->judgeACM(false);
        } else {
            device->automountFromMtp();
            if (!device->openSyncTool())
                PCLogControl::outputLog("START_PAVEXSYNCTOOL failed...");
        }
    }
    device->setSerialNumber(serialNumber);
    if (entry.value(QStringLiteral("connectPort")).toString() == QLatin1String("YES")) {
        PCLogControl::outputLog("The device is MTP device but need to connect 7890 and 7990 ports");
        device->setNeedToConnect7890(true);
    }
    sendToFOTADelegate([&](FOTADeviceConnector& fota) { fota.setOsModeType(true, serialNumber, qint32(productID)); });
    return device;
}

void USBScanner::screenLockedPhone(quint32 locationID, quint32 productID, const QString& serialNumber,
                                   double timestamp)
{
    const std::shared_ptr<MTPDevice> device = getMTPDevice(locationID, serialNumber, timestamp);
    device->setUsbDevnum(m_plugDevnum);
    PCLogControl::outputLog("device ScreenLocked.");
    const bool connected = device->connectMtp(nullptr);
    PCLogControl::outputLog("OBLMonitor:connectMtp:%s", connected ? "OK" : "NOK");
    bool acm = false;
    if (connected) {
        acm = device->acmEnableInDevice();
        PCLogControl::outputLog("ScreenLock PID,AcmEnable[%d]", acm ? 1 : 0);
        if (!acm)
            device->openAdbFromMtp();
    }
    device->stopFDHandler();
    device->releaseDevicePorts();
    device->disableDevice(timestamp, false);
    device->releaseDeviceHandler();
    PCLogControl::outputLog("OBLMonitor:releaseDeviceHandler");
    if (acm)
        return;
    sendToFOTADelegate([&](FOTADeviceConnector& fota) { fota.setOsModeType(false, serialNumber, qint32(productID)); });
    startWaitAnotherPlug2({device, m_datePlug, DCErrorWithCode(47)});
}

bool USBScanner::connectAcmBridge(const ADBDevicePtr& device, quint32 locationID, const QString& serialNumber)
{
    std::shared_ptr<PCAcmSocketDevice> bridge;
    {
        const std::scoped_lock lock(m_acmLock);
        if (!m_acmDevice)
            m_acmDevice = std::make_shared<PCAcmSocketDevice>(this, locationID);
        bridge = m_acmDevice;
    }
    // A bridge that found no line, or could not open it, is not kept: the
    // next phone gets a new one.
    if (!bridge->isAcmDevice() || !bridge->deviceDetect()) {
        dropAcmDevice(bridge);
        return false;
    }
    device->setDeviceAddress(bridge->sockectPort());
    bridge->setCurrentSerialNumber(serialNumber);
    int socketId = 0;
    {
        const std::scoped_lock lock(m_acmLock);
        if (const auto it = m_dicSocketId.find(serialNumber); it != m_dicSocketId.end())
            socketId = it->second;
    }
    bridge->setSockedId(socketId);
    return true;
}

void USBScanner::dropAcmDevice(const std::shared_ptr<PCAcmSocketDevice>& bridge)
{
    bridge->deviceVanish();
    const std::scoped_lock lock(m_acmLock);
    if (m_acmDevice == bridge)
        m_acmDevice.reset();
}

std::shared_ptr<PCAcmSocketDevice> USBScanner::acmDevice() const
{
    const std::scoped_lock lock(m_acmLock);
    return m_acmDevice;
}

void USBScanner::_setSocketId(const QString& serialNumber, int sockedId)
{
    const std::scoped_lock lock(m_acmLock);
    m_dicSocketId[serialNumber] = sockedId;
}

bool USBScanner::_IsDeviceInOBL()
{
    return isPluggin();
}

void USBScanner::deviceEnteredOBL(const ADBDevicePtr& device)
{
    PCLogControl::outputLog("device %s entered OBL", qUtf8Printable(device->deviceID()));
    {
        const std::scoped_lock lock(m_lock);
        m_managedDevices[device->locationID()] = device;
        m_cachedDevices.erase(device->locationID());
    }
    PCLogControl::outputLog("callback...");
    if (m_delegate)
        m_delegate->adbDeviceDetected_New(device, device->getDeviceModel().value_or(QVariantMap()));
    PCLogControl::outputLog("callbacked, preparing device...");
    startWorker([this, device] { prepareDevice(device); });
}

void USBScanner::deviceLeftOBL(const ADBDevicePtr& device, bool notifyApp)
{
    PCLogControl::outputLog("device %s left OBL", qUtf8Printable(device->deviceID()));
    // When it comes back (from a restart, a flash) it is read afresh.
    device->forgetBaseInfo();
    {
        const std::scoped_lock lock(m_lock);
        m_cachedDevices[device->locationID()] = device;
        m_managedDevices.erase(device->locationID());
    }
    if (notifyApp && m_delegate)
        m_delegate->adbDeviceVanished(device);
}

bool USBScanner::prepareDevice(const ADBDevicePtr& device)
{
    PCLogControl::outputLog("Connect Step 3:Device Prepare Starting...");
    PCLogControl::outputLog("preparing apk...");
    OBLError error;
    if (!device->prepareApkForConnection(&error)) {
        PCLogControl::outputLog("%s apk not available", "@____@");
        if (!managedDevices().empty())
            reportStatus(device, false, error);
        return false;
    }
    OBLError timeError;
    const auto current = RUDURCalendarsServiceGetCurrentTime(*device, 0, &timeError);
    if (isErrorSet(timeError))
        PCLogControl::outputLog("getDeviceCurrent:error:%s", qUtf8Printable(errorOrNull(timeError)));
    else
        PCLogControl::outputLog("getDeviceCurrent:%s", current ? qUtf8Printable(current->content()) : "(null)");
    PCLogControl::outputLog("seting up device...");
    if (!device->setupDevice()) {
        PCLogControl::outputLog("%s can not setup device", "@____@");
        if (!managedDevices().empty())
            reportStatus(device, false, DCErrorWithCode(30));
        return false;
    }
    PCLogControl::outputLog("%s apk status OK", "*(^_^)/*");
    const QVariantMap base = device->getDeviceBaseInfoFromApk().value_or(QVariantMap());
    PCLogControl::outputLog("prepareDevice:getDeviceBaseInfoFromApk:veldraVersion:%s",
                            qUtf8Printable(device->deviceVeldraVersion()));
    reportStatus(device, true, OBLError());
    if (m_delegate)
        m_delegate->adbDeviceBaseInfo(device, base);
    sendToFOTADelegate([&](FOTADeviceConnector& fota) { fota.deviceDetected(device); });
    PCLogControl::outputLog("Connect Step 4:Device Prepare End...");
    device->doSpecialAction();
    return true;
}

void USBScanner::deviceSyncStarted(const PCDevicePtr& device)
{
    if (m_delegate)
        m_delegate->adbDeviceSyncStarted(device);
}

void USBScanner::deviceSyncStopped(const PCDevicePtr& device)
{
    if (m_delegate)
        m_delegate->adbDeviceSyncStopped(device);
}

void USBScanner::notifyErrorToUI(const OBLError& error)
{
    PCLogControl::outputLog("%s Mount Failed.", "T____T");
    reportStatus(nullptr, false, error);
}

void USBScanner::startWaitAnotherPlug2(const PlugWaitRecord& record)
{
    startWorker([this, record] { waitAnotherPlug2(record); });
}

void USBScanner::waitAnotherPlug2(const PlugWaitRecord& record)
{
    if (record.dt == m_datePlug) {
        PCLogControl::outputLog("delay 5s to wait anthor plug.");
        if (!pause(std::chrono::seconds(5)))
            return;
        if (record.dt == m_datePlug) {
            if (record.error.code() == 47) {
                reportStatus(nullptr, false, record.error);
            } else if (record.error.code() == 37) {
                PCLogControl::outputLog("%s Mount Failed.", "T____T");
                if (!(record.device && record.device->isScreenLock()) && m_delegate)
                    m_delegate->deviceConnectMtpError(record.device, record.error);
            }
            return;
        }
    }
    if (record.error.code() == 37)
        PCLogControl::outputLog("%s Mount Success.there is a new plug, skip error.", "(=^_^=)");
    else
        PCLogControl::outputLog("x_____x,there is a new plug, skip error.");
}

bool USBScanner::isOBLMonitorLaunched() const
{
    return OBLMonitorProgram::isLaunched();
}

void USBScanner::launchOBLMonitor(bool force)
{
    OBLMonitorProgram::launch(force);
}
