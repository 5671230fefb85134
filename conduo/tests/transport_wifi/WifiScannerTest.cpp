// The Wi-Fi scanner with injected discovery: a database the test fills, and
// a loopback stub serving the phone's description, "svr.info" and service.
#include "WifiScanner.h"

#include "Basilo.h"
#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "HostilePropertyLists.h"
#include "OBLTemporaryHome.h"
#include "WifiScannerDelegate.h"
#include "libMTPLogLevel.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

class FakeDatabase : public WifiDeviceDatabase
{
public:
    void addObserver(WifiDeviceDatabaseObserver* observer) override { m_observer = observer; }
    void removeObserver(WifiDeviceDatabaseObserver* observer) override
    {
        if (m_observer == observer)
            m_observer = nullptr;
    }
    QList<WifiRootDevice> rootDevices() const override { return m_devices; }
    void setUserAgent(const QString& product, const QString& os) override { userAgent = os + " " + product; }
    void startSearch() override { ++searches; }

    // The stack's update, on the calling thread.
    void publish(const QList<WifiRootDevice>& devices)
    {
        if (m_observer)
            m_observer->UPnPDBWillUpdate(*this);
        m_devices = devices;
        if (m_observer)
            m_observer->UPnPDBUpdated(*this);
    }

    QString userAgent;
    int searches = 0;

private:
    WifiDeviceDatabaseObserver* m_observer = nullptr;
    QList<WifiRootDevice> m_devices;
};

class RecordingDelegate : public WifiScannerDelegate
{
public:
    bool hasUsbDevice() const override { return usb; }
    void wifiDeviceBaseInfo(const PCDevicePtr& device, const QVariantMap& data) override
    {
        record("wifiDeviceBaseInfo", device, data);
    }
    void wifiDeviceDetected(const PCDevicePtr& device) override { record("wifiDeviceDetected", device); }
    void wifiDeviceDetected_New(const PCDevicePtr& device, const QVariantMap& data) override
    {
        record("wifiDeviceDetected_New", device, data);
    }
    void wifiDeviceVanished(const PCDevicePtr& device) override { record("wifiDeviceVanished", device); }
    void wifiDeviceStatus(const PCDevicePtr& device, bool status, const OBLError& error) override
    {
        record(QStringLiteral("wifiDeviceStatus %1 %2").arg(status).arg(error.code()), device);
    }
    void wifiDeviceSyncStarted(const PCDevicePtr& device) override { record("wifiDeviceSyncStarted", device); }
    void wifiDeviceSyncStopped(const PCDevicePtr& device) override { record("wifiDeviceSyncStopped", device); }
    std::optional<QVariantMap> queryWifiAuth(const QString& key) override
    {
        record("queryWifiAuth " + key, nullptr);
        if (!pairings.contains(key))
            return std::nullopt;
        return pairings.value(key).toMap();
    }

    struct Call
    {
        QString name;
        PCDevicePtr device;
        QVariantMap data;
    };
    QList<Call> calls() const
    {
        const std::scoped_lock lock(m_lock);
        return m_calls;
    }
    QStringList names() const
    {
        QStringList names;
        for (const Call& call : calls())
            names << call.name;
        return names;
    }
    bool waitFor(const QString& name)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 20s, [&] {
            return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& call) { return call.name == name; });
        });
    }

    std::atomic<bool> usb{false};
    QVariantMap pairings;

private:
    void record(const QString& name, const PCDevicePtr& device, const QVariantMap& data = {})
    {
        const std::scoped_lock lock(m_lock);
        m_calls.append({name, device, data});
        m_changed.notify_all();
    }
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    QList<Call> m_calls;
};

const QByteArray description =
    "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major></specVersion>"
    "<device><deviceType>urn:schemas-upnp-org:device:Basic:1</deviceType><friendlyName>Kitchen phone</friendlyName>"
    "<modelName>ZX1</modelName><serialNumber>SN0001</serialNumber><UDN>uuid:phone-1</UDN>"
    "<deviceList><device><UDN>uuid:embedded</UDN><modelName>other</modelName></device></deviceList></device></root>";

class WifiScannerTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        phone.serveDocument("/description.xml", description);
        phone.serveDocument("/svr.info", "<svr-info><services-protected-by-https>false</services-protected-by-https>"
                                         "</svr-info>");
        ASSERT_TRUE(phone.serveFixture("/DiverseService/getRootDeviceInfo", "RootDeviceInfo.reply.xml"));
        ASSERT_TRUE(phone.serveFixture("/PlatformService/getApkVersion", "PSApkInfo.reply.xml"));
        ASSERT_TRUE(phone.serveFixture("/FileService/getVolumeInfos", "VolumeInfoExs.reply.xml"));
        phone.serveDocument("/PlatformService/getSerialNumber",
                            "<?xml version=\"1.0\"?><PSSerialNumber xmlns=\"urn:pavex:ruv:webservices\">SN0001"
                            "</PSSerialNumber>");
        database = std::make_shared<FakeDatabase>();
        scanner = std::make_unique<WifiScanner>(&delegate, database);
        scanner->setServicePort(QString::number(phone.port()));
        scanner->startMonitoring(true);
    }
    void TearDown() override
    {
        scanner.reset();
        OBLHomeTest::TearDown();
    }
    QList<WifiRootDevice> thePhone() const
    {
        return {{QStringLiteral("Kitchen phone"), phone.baseURL() + QStringLiteral("/description.xml")}};
    }

    DCStubServer phone;
    RecordingDelegate delegate;
    std::shared_ptr<FakeDatabase> database;
    std::unique_ptr<WifiScanner> scanner;
};

} // namespace

TEST_F(WifiScannerTest, startingObservesAndSearches)
{
    EXPECT_EQ(database->userAgent, "OSX Orbilo/3.1.x");
    EXPECT_EQ(database->searches, 1);
}

TEST_F(WifiScannerTest, aPhoneOnUsbMakesTheNetworkIgnored)
{
    delegate.usb = true;
    DCLogCapture log;
    database->publish(thePhone());
    EXPECT_EQ(log.count("UPnPDBUpdated, but has a USB Device skip."), 1);
    EXPECT_TRUE(delegate.calls().isEmpty());
    EXPECT_TRUE(phone.requests().isEmpty());
}

TEST_F(WifiScannerTest, anUnpairedPhoneIsIgnored)
{
    DCLogCapture log;
    database->publish(thePhone());
    EXPECT_EQ(delegate.names(), QStringList{"queryWifiAuth phone-1"});
    EXPECT_EQ(log.count(phone.baseURL() + "/description.xml, has no pair."), 1);
    EXPECT_TRUE(scanner->managedDevices().empty());
    ASSERT_EQ(phone.requests().size(), 1);
    EXPECT_EQ(phone.requests()[0].path, "/description.xml");
}

TEST_F(WifiScannerTest, otherServicesAreNotPhones)
{
    database->publish({{"Printer", "http://127.0.0.1:631/description.xml"},
                       {"Not a URL", "9088"},
                       {"Port in the path", "http://127.0.0.1:1/" + QString::number(phone.port()) + "/d.xml"}});
    EXPECT_TRUE(delegate.calls().isEmpty());
    EXPECT_TRUE(phone.requests().isEmpty());
}

TEST_F(WifiScannerTest, aPairedPhoneComesUpAndGoesAway)
{
    delegate.pairings.insert("phone-1", QVariantMap{{"Username", "user"}, {"Password", "pw"}});
    database->publish(thePhone());
    ASSERT_TRUE(delegate.waitFor("wifiDeviceBaseInfo")) << qPrintable(delegate.names().join(" / "));

    const auto managed = scanner->managedDevices();
    ASSERT_EQ(managed.size(), 1u);
    const WifiDevicePtr device = managed.at(0);
    const QList<RecordingDelegate::Call> calls = delegate.calls();
    ASSERT_EQ(delegate.names(), QStringList({"queryWifiAuth phone-1", "wifiDeviceDetected_New", "wifiDeviceStatus 1 0",
                                             "wifiDeviceBaseInfo"}));
    EXPECT_EQ(calls[1].device, device);
    EXPECT_EQ(calls[1].data, QVariantMap({{"DeviceModel", "ZX1"}}));
    EXPECT_EQ(calls[3].data.value("WQPhone"), "FALSE");
    EXPECT_EQ(calls[3].data.value("device").value<PCDevicePtr>(), device);

    EXPECT_EQ(device->clientId(), "phone-1");
    EXPECT_EQ(device->deviceAddress(), phone.baseURL());
    EXPECT_EQ(device->deviceModel(), "ZX1");
    EXPECT_EQ(device->deviceUUID(), Basilo::getMD5("SN0001"));
    ASSERT_TRUE(device->internalStorage());
    EXPECT_EQ(device->internalStorage()->mountPoint(), "/sdcard");
    EXPECT_FALSE(device->externalStorage());
    EXPECT_EQ(device->defaultStorage(), device->internalStorage());
    for (const DCStubRequest& request : phone.requests()) {
        if (request.path != "/description.xml" && request.path != "/svr.info") {
            EXPECT_EQ(request.header("X-Pavex-DeviceID"), "phone-1") << request.path.constData();
        }
    }

    // Seen again: nothing new. Gone from the list: vanished and disabled.
    database->publish(thePhone());
    EXPECT_EQ(delegate.calls().size(), 4);
    database->publish({});
    EXPECT_EQ(delegate.names().last(), "wifiDeviceVanished");
    EXPECT_EQ(delegate.calls().last().device, device);
    EXPECT_FALSE(device->available());
    EXPECT_FALSE(device->isInOBL());
    EXPECT_FALSE(device->defaultStorage());
    EXPECT_TRUE(scanner->managedDevices().empty());
}

TEST_F(WifiScannerTest, anUnplugWithoutAPhoneIsRefused)
{
    scanner->wifiDeviceUnplug();
    EXPECT_EQ(delegate.names(), QStringList({"wifiDeviceStatus 0 50", "wifiDeviceVanished"}));
}

// The list of on-phone applications left hostile in the bundle: the
// scanner starts and knows no application to install.
TEST_F(WifiScannerTest, aHostileApplicationListGivesNoLocalApplication)
{
    QTemporaryDir bundle;
    QDir(bundle.path()).mkpath(QStringLiteral("Resources"));
    setConduoBundleFolder(bundle.path());
    const auto reset = qScopeGuard([] { setConduoBundleFolder(QString()); });
    for (const hostile::HostileList& list : hostile::hostileLists({"version", "filename"})) {
        SCOPED_TRACE(list.name);
        QFile file(bundle.filePath(QStringLiteral("Resources/AndroidZeltoSync.plist")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        WifiScanner fresh(&delegate, database);
        fresh.startMonitoring(true);
        EXPECT_EQ(fresh.localAPKPath(), QString());
        EXPECT_TRUE(fresh.localAPKVersion().isEmpty()
                    || fresh.localAPKVersion() == QStringLiteral("A") + QChar(0) + u'B');
    }
}
