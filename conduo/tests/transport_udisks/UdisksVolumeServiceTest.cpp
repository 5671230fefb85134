// The udisks2 volume service against udisks2 mocked by python3-dbusmock (our
// own template, udisks2_template.py) on a private dbus-daemon, with the
// block devices of a USB phone mocked by umockdev: which disks count, the
// mount options, an unmount that is never forced, the eject of the drive
// and a volume in use.
//
// The program runs under umockdev-wrapper (CTest starts it so); run alone,
// its cases are skipped.
#include "UdisksVolumeService.h"

#include "UMSDeviceStorageInfo.h"
#include "WSFileService_VolumeEx.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// GLib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr quint32 phoneLocation = 0x02140000; // bus 2, ports 1.4

bool underUmockdev()
{
    static const bool mocked = QByteArray(std::getenv("LD_PRELOAD")).contains("umockdev-preload");
    return mocked;
}

template<class Predicate>
bool eventually(Predicate done, std::chrono::seconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class conduoUdisksVolumes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!underUmockdev())
            GTEST_SKIP() << "runs under umockdev-wrapper";
        ASSERT_TRUE(folder.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LD_PRELOAD"));
        // A bus of our own stands in for the system bus.
        bus.setProcessEnvironment(environment);
        bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(bus.waitForStarted(10000));
        ASSERT_TRUE(eventually([&] { return bus.canReadLine() || bus.waitForReadyRead(100); }));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        logPath = folder.filePath("udisks2.log");
        mock.setProcessEnvironment(environment);
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock.start(QStringLiteral("/usr/bin/python3"),
                   {"-m", "dbusmock", "--template", QStringLiteral(CONDUO_UDISKS_TEMPLATE), "-l", logPath});
        ASSERT_TRUE(mock.waitForStarted(10000));
        QDBusConnection test = QDBusConnection::connectToBus(address, QStringLiteral("udisks-test"));
        ASSERT_TRUE(test.isConnected());
        ASSERT_TRUE(eventually([&] {
            return test.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.UDisks2")).value();
        }));
        testbed = umockdev_testbed_new();
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("udisks-test"));
        for (QProcess* process : {&mock, &bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000)) {
                    process->kill();
                    process->waitForFinished(5000);
                }
            }
        }
        if (testbed)
            g_object_unref(testbed);
    }

    // One call on the mock's own interface.
    QDBusMessage callMock(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UDisks2"),
                                                           QStringLiteral("/org/freedesktop/UDisks2/Manager"),
                                                           QStringLiteral("org.freedesktop.DBus.Mock"), method);
        call.setArguments(arguments);
        return QDBusConnection(QStringLiteral("udisks-test")).call(call);
    }
    QStringList loggedCalls() const
    {
        QStringList calls;
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly)) {
            for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n')) {
                const qsizetype at = line.indexOf(QStringLiteral(" CALL "));
                if (at >= 0)
                    calls.append(line.mid(at + 6).trimmed());
            }
        }
        return calls;
    }
    void add(const QString& record)
    {
        GError* error = nullptr;
        EXPECT_TRUE(umockdev_testbed_add_from_string(testbed, record.toUtf8().constData(), &error))
            << (error ? error->message : "");
        if (error)
            g_error_free(error);
    }
    void uevent(const QString& syspath, const char* action)
    {
        umockdev_testbed_uevent(testbed, syspath.toUtf8().constData(), action);
    }

    QTemporaryDir folder;
    QProcess bus;
    QProcess mock;
    QString address;
    QString logPath;
    UMockdevTestbed* testbed = nullptr;
};

// The phone on bus 2 at ports 1.4 with a partitioned disk and a CD drive,
// and a disk of the machine's own outside USB.
const QString usbDevice = QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb2/2-1.4");
const QString usbInterface = usbDevice + QStringLiteral("/2-1.4:1.0");
const QString phoneDisk = usbInterface + QStringLiteral("/block/sdb");
const QString phonePartition = phoneDisk + QStringLiteral("/sdb1");
const QString phoneCD = usbInterface + QStringLiteral("/block/sr0");
const QString ownDisk = QStringLiteral("/devices/pci0000:00/0000:00:17.0/ata1/block/sda");
const QString ownPartition = ownDisk + QStringLiteral("/sda1");

} // namespace

TEST_F(conduoUdisksVolumes, onlyLeafUSBDisksThatAreNoCDCountAtTheirPhonesLocation)
{
    add("P: " + usbDevice + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=/dev/bus/usb/002/014\n"
        "A: busnum=2\nA: idVendor=2e17\nA: idProduct=7e01\n");
    add("P: " + usbInterface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n");
    add("P: " + phoneDisk + "\nN: sdb\nE: SUBSYSTEM=block\nE: DEVTYPE=disk\nE: DEVNAME=/dev/sdb\nE: ID_BUS=usb\n");
    add("P: " + phonePartition + "\nN: sdb1\nE: SUBSYSTEM=block\nE: DEVTYPE=partition\nE: DEVNAME=/dev/sdb1\n"
        "E: ID_BUS=usb\nE: ID_FS_TYPE=vfat\n");
    add("P: " + phoneCD + "\nN: sr0\nE: SUBSYSTEM=block\nE: DEVTYPE=disk\nE: DEVNAME=/dev/sr0\nE: ID_CDROM=1\n"
        "E: ID_BUS=usb\n");
    add("P: " + ownDisk + "\nN: sda\nE: SUBSYSTEM=block\nE: DEVTYPE=disk\nE: DEVNAME=/dev/sda\n");
    add("P: " + ownPartition + "\nN: sda1\nE: SUBSYSTEM=block\nE: DEVTYPE=partition\nE: DEVNAME=/dev/sda1\n");

    UdisksVolumeService volumes(address);
    const QList<VolumeService::Disk> present = volumes.disks(phoneLocation);
    ASSERT_EQ(present.size(), 1);
    EXPECT_EQ(present[0].bsdName, "sdb1");
    EXPECT_TRUE(present[0].volumePath.isEmpty());
    EXPECT_TRUE(volumes.disks(0x02150000).isEmpty());
    EXPECT_FALSE(volumes.describe("sda1"));
    EXPECT_FALSE(volumes.describe("sr0"));
    EXPECT_FALSE(volumes.describe("sdb"));

    std::mutex lock;
    QStringList heard;
    const auto id = volumes.subscribe([&](VolumeService::Event event, const VolumeService::Disk& disk) {
        const std::scoped_lock hold(lock);
        heard.append(QStringLiteral("%1 %2 %3")
                         .arg(event == VolumeService::Event::Added ? "added" : "removed", disk.bsdName)
                         .arg(disk.locationID, 0, 16));
    });
    for (const QString& path : {phoneDisk, phoneCD, ownDisk, ownPartition, phonePartition})
        uevent("/sys" + path, "add");
    uevent("/sys" + phonePartition, "remove");
    const auto heardNow = [&] {
        const std::scoped_lock hold(lock);
        return heard;
    };
    EXPECT_TRUE(eventually([&] { return heardNow().size() >= 2; })) << heardNow().join(',').toStdString();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(heardNow(), (QStringList{"added sdb1 2140000", "removed sdb1 2140000"}));
    volumes.unsubscribe(id);
}

TEST_F(conduoUdisksVolumes, mountsSyncUnmountsWithoutForceEjectsTheDriveAndLeavesABusyVolumeAlone)
{
    add("P: " + usbDevice + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: busnum=2\n");
    add("P: " + usbInterface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n");
    add("P: " + phonePartition + "\nN: sdb1\nE: SUBSYSTEM=block\nE: DEVTYPE=partition\nE: DEVNAME=/dev/sdb1\n");
    const QString mountFolder = folder.filePath("PHONE");
    ASSERT_EQ(callMock("AddFilesystem", {"sdb1", mountFolder}).type(), QDBusMessage::ReplyMessage);

    UdisksVolumeService volumes(address);
    QString path;
    EXPECT_EQ(volumes.mount("sdb1", {"sync"}, &path), 0);
    EXPECT_EQ(path, mountFolder);
    ASSERT_TRUE(volumes.describe("sdb1"));
    EXPECT_EQ(volumes.describe("sdb1")->volumePath, mountFolder);
    EXPECT_EQ(volumes.unmount("sdb1"), 0);
    EXPECT_TRUE(volumes.describe("sdb1")->volumePath.isEmpty());
    EXPECT_EQ(volumes.eject("sdb1"), 0);
    EXPECT_EQ(loggedCalls(), (QStringList{"/org/freedesktop/UDisks2/block_devices/sdb1 Mount options=sync",
                                          "/org/freedesktop/UDisks2/block_devices/sdb1 Unmount",
                                          "/org/freedesktop/UDisks2/drives/drive_sdb1 Eject"}));

    // In use: nothing is forced, the storage keeps its volume and says so.
    ASSERT_EQ(volumes.mount("sdb1", {"sync"}, &path), 0);
    ASSERT_EQ(callMock("SetBusy", {"sdb1", true}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(volumes.unmount("sdb1"), VolumeService::statusBusy);
    EXPECT_EQ(volumes.eject("sdb1"), VolumeService::statusBusy);
    WSFileService_VolumeEx record;
    record.setMountPoint("/mnt/sdcard");
    record.setNVolumeID("abc");
    UMSDeviceStorageInfo storage(record, "internalStorage");
    storage.setVolumePath(mountFolder);
    storage.setBsdName("sdb1");
    EXPECT_FALSE(storage.unmount(volumes));
    EXPECT_EQ(storage.volumePath(), mountFolder);
    EXPECT_EQ(volumes.describe("sdb1")->volumePath, mountFolder);
    ASSERT_EQ(callMock("SetBusy", {"sdb1", false}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(storage.unmount(volumes));
    EXPECT_TRUE(storage.volumePath().isEmpty());
    for (const QString& call : loggedCalls())
        EXPECT_FALSE(call.contains("force")) << call.toStdString();
    EXPECT_EQ(loggedCalls().filter(" Unmount").size(), 4);
}
