// The MTP device's connection, storages, vendor commands and media reads
// against the in-memory MTP phone.
#include "MtpTestPhone.h"

#include "DCLogCapture.h"
#include "MtpContainer.h"
#include "MtpDetectionThreads.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLTestGate.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

using mtptest::MtpTestPhone;

TEST(MTPDeviceConnect, opensThePhoneOnItsOwnBusAndLoadsItsStorages)
{
    MtpTestPhone phone;
    // Another phone of the same maker on another bus comes first.
    phone.session->rawDevices.prepend({3, 4, USBScanner::makerVendorID(), 0x5678});
    ASSERT_TRUE(phone.connect());
    EXPECT_EQ(phone.device->deviceName(), QStringLiteral("Zelto Z1"));
    ASSERT_TRUE(phone.device->internalStorage());
    EXPECT_EQ(phone.device->internalStorage()->mountPoint(), QStringLiteral("/mnt/sdcard"));
    EXPECT_EQ(phone.device->externalStorage()->mountPoint(), QStringLiteral("/mnt/sdcard2"));
    EXPECT_EQ(phone.device->defaultStorage(), phone.device->internalStorage());
    EXPECT_EQ(phone.device->getDiskNum(), 2);
}

TEST(MTPDeviceConnect, failuresReportTheirCodes)
{
    struct Case
    {
        const char* name;
        std::function<void(MtpTestPhone&)> script;
        bool result;
        int code;
    };
    const Case cases[] = {
        {"no raw device", [](MtpTestPhone& p) { p.session->detectResult = MtpSession::DetectNoDevice; }, false, 36},
        {"other maker only", [](MtpTestPhone& p) { p.session->rawDevices[0].vendorId ^= 0xFFFF; }, false, 36},
        {"cannot open", [](MtpTestPhone& p) { p.session->openFails = true; }, false, 37},
        {"storages never come", [](MtpTestPhone& p) { p.session->storagesResult = 3; }, true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MtpTestPhone phone;
        c.script(phone);
        OBLError error;
        EXPECT_EQ(phone.device->connect(&error), c.result);
        EXPECT_EQ(error.code(), c.code);
    }
    MtpTestPhone phone;
    phone.session->storagesResult = 3;
    OBLError error;
    phone.device->connect(&error);
    EXPECT_EQ(phone.session->callCount(QStringLiteral("getStorages")), 3);
}

TEST(MTPDeviceConnect, aMemoryCardAloneBecomesTheDefaultStorage)
{
    MtpTestPhone phone;
    phone.session->removeStorage(phone.internal);
    DCLogCapture log;
    ASSERT_TRUE(phone.connect());
    EXPECT_EQ(phone.device->defaultStorage(), phone.device->externalStorage());
    EXPECT_EQ(log.count(QStringLiteral("Use externalStorage for defaultStorage because the internalStorage is nil")),
              1);
}

TEST(MTPDeviceStorages, mountPointsAndPathOwnership)
{
    MtpTestPhone phone;
    phone.session->addStorage(3, QStringLiteral("a##b\\c"));
    ASSERT_TRUE(phone.connect());
    const auto storages = phone.device->storageInfoList();
    ASSERT_EQ(storages.size(), 3);
    EXPECT_EQ(storages.at(2)->mountPoint(), QStringLiteral("a/b/c"));

    struct Case
    {
        const char* path;
        const char* mountPoint;
    };
    const Case cases[] = {
        {"/SDCARD2/Music", nullptr}, // below no mount point
        {"/mnt/SDCARD2/Music", "/mnt/sdcard2"},
        {"/mnt/sdcard/Music", "/mnt/sdcard"},
        {"/mnt/sdcard", "/mnt/sdcard"},
        {"/mnt/sdcard3/x", nullptr}, // a mount point needs "/" or the end after it
        {"/mnt/sdcardx", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const MTPDeviceStorageInfoPtr storage = phone.device->findMTPStorageByDevicePath(QString::fromUtf8(c.path));
        EXPECT_EQ(storage ? storage->mountPoint() : QString(), c.mountPoint ? QString::fromUtf8(c.mountPoint) : QString());
    }
}

TEST(MTPDeviceStorages, aRemovedCardLeavesTheStorageList)
{
    MtpTestPhone phone;
    ASSERT_TRUE(phone.connect());
    phone.session->removeStorage(phone.external);
    const auto fresh = phone.device->getExistStorage();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->size(), 1);
    EXPECT_EQ(phone.device->storageInfoList().size(), 1);
    EXPECT_EQ(phone.device->storageInfoList().first()->mountPoint(), QStringLiteral("/mnt/sdcard"));
    EXPECT_FALSE(phone.device->externalStorage());
}

TEST(MTPDeviceStorages, aDisabledDeviceDropsItsStoragesAndKeepsOperationsOff)
{
    MtpTestPhone phone;
    ASSERT_TRUE(phone.connect());
    phone.device->disableDevice(3.0, true);
    EXPECT_TRUE(phone.device->storageInfoList().isEmpty());
    EXPECT_FALSE(phone.device->hasHandle());
    DCLogCapture log;
    EXPECT_FALSE(phone.device->getDeviceStorageInfos());
    EXPECT_EQ(log.count(QStringLiteral("getDeviceStorageInfos: failed. storage is unavailable")), 1);
}

TEST(MTPDeviceVendor, eachOperationSendsItsModeByte)
{
    struct Case
    {
        const char* name;
        std::function<bool(MTPDevice&)> run;
        quint8 mode;
    };
    const Case cases[] = {
        {"openAdbFromMtp", [](MTPDevice& d) { return d.openAdbFromMtp(); }, 0x01},
        {"openAdbFromMtpIn106", [](MTPDevice& d) { return d.openAdbFromMtpIn106(); }, 0x04},
        {"automountFromMtp", [](MTPDevice& d) { return d.automountFromMtp(); }, 0x03},
        {"automountFromMtpOn1011", [](MTPDevice& d) { return d.automountFromMtpOn1011(); }, 0x0B},
        {"openApkFromMtp", [](MTPDevice& d) { return d.openApkFromMtp(); }, 0x40},
        {"openAcmFromMtp", [](MTPDevice& d) { return d.openAcmFromMtp(); }, 0x21},
        {"openSyncTool", [](MTPDevice& d) { return d.openSyncTool(); }, 0x11},
        {"sendMacNetStatus YES", [](MTPDevice& d) { return d.sendMacNetStatus(true); }, 0x60},
        {"sendMacNetStatus NO", [](MTPDevice& d) { return d.sendMacNetStatus(false); }, 0x61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MtpTestPhone phone;
        ASSERT_TRUE(phone.connect());
        EXPECT_TRUE(c.run(*phone.device));
        const QList<QByteArray> wire = phone.session->wire();
        ASSERT_EQ(wire.size(), 2);
        EXPECT_EQ(wire.at(0).toHex(' '), QByteArray("10 00 00 00 01 00 f0 96 01 00 00 00 01 d6 00 00"));
        QByteArray data = QByteArray::fromHex("16000000 0200 f096 01000000");
        data.append(char(c.mode));
        data.append(9, '\0');
        EXPECT_EQ(wire.at(1).toHex(' '), data.toHex(' '));
    }
}

TEST(MTPDeviceVendor, anUnlistedOperationSendsNothing)
{
    MtpTestPhone phone;
    phone.session->operationsSupported.removeAll(0x96F0);
    ASSERT_TRUE(phone.connect());
    DCLogCapture log;
    EXPECT_FALSE(phone.device->openAdbFromMtp());
    EXPECT_EQ(log.count(QStringLiteral("MtpDevice: openAdbFromMtp failed,ret[8197] ,retry[*")), 3);
    log.clear();
    EXPECT_FALSE(phone.device->sendMacNetStatus(true));
    EXPECT_EQ(log.count(QStringLiteral("MtpDevice: sendMacNetStatus: OperationNotSupported.")), 1);
    EXPECT_EQ(log.count(QStringLiteral("MtpDevice: sendMacNetStatus failed*")), 0);
    EXPECT_TRUE(phone.session->wire().isEmpty());
}

TEST(MTPDeviceVendor, aGeneralErrorIsTriedAgain)
{
    MtpTestPhone phone;
    ASSERT_TRUE(phone.connect());
    phone.session->vendorResponses = {0x2002, 0x2001};
    DCLogCapture log;
    EXPECT_TRUE(phone.device->automountFromMtp());
    EXPECT_EQ(log.lines().filter(QStringLiteral("MtpDevice: automountFromMtp")),
              QStringList({QStringLiteral("MtpDevice: automountFromMtp failed,ret[8194] ,retry[1]"),
                           QStringLiteral("MtpDevice: automountFromMtp[0x03] success,ret[0]")}));

    phone.session->vendorResponses = {0x2002, 0x2002, 0x2002};
    EXPECT_FALSE(phone.device->openSyncTool());
    phone.device->releaseDeviceHandler();
    EXPECT_EQ(phone.device->Libmtp_Custom_MTP_Command(0x96F0, 0xD601, 2, nullptr, 1, 10), 999);
}

TEST(MTPDeviceVendor, acmEnableInDeviceReadsTheVersionAfterTheDoubleColon)
{
    const std::pair<const char*, bool> cases[] = {
        {"1.0::5.5", true}, {"1.0::5.4", false}, {"5.5", false}, {"x::6", true}, {"x::", false}, {"a::10.1b", true},
    };
    for (const auto& [version, expected] : cases) {
        SCOPED_TRACE(version);
        MtpTestPhone phone;
        phone.session->info.deviceVersion = QString::fromUtf8(version);
        ASSERT_TRUE(phone.connect());
        EXPECT_EQ(phone.device->acmEnableInDevice(), expected);
    }
}

TEST(MTPDeviceMedia, thumbnailsAndTrackMetadata)
{
    MtpTestPhone phone;
    const quint32 music = phone.session->addFolder(phone.internal, InMemoryMtpSession::root, QStringLiteral("Music"));
    const quint32 song = phone.session->addFile(phone.internal, music, QStringLiteral("Song One.txt"), "abc");
    const quint32 tagged = phone.session->addFile(phone.internal, music, QStringLiteral("b.txt"), "abcd");
    phone.session->setTrack(tagged, {QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Album"), 4000});
    phone.session->setThumbnail(tagged, "thumb");
    ASSERT_TRUE(phone.connect());

    EXPECT_TRUE(phone.device->getThumbnail(QStringLiteral("/mnt/sdcard/Music/missing.txt")).isNull());
    EXPECT_EQ(phone.device->getThumbnail(QStringLiteral("/mnt/sdcard/Music/b.txt")), QByteArray("thumb"));
    EXPECT_EQ(phone.device->getThumbnail(QStringLiteral("/mnt/sdcard/Music/Song One.txt")),
              MTPDevice::defaultPhoneThumb());

    const PCDeviceAudioPtr bare = phone.device->getAudioInDevice(QStringLiteral("/mnt/sdcard/Music/Song One.txt"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->deviceAlbum(), QStringLiteral("<unknow>"));
    EXPECT_EQ(bare->deviceArtist(), QStringLiteral("<unknow>"));
    EXPECT_EQ(bare->deviceName(), QStringLiteral("Song One"));
    EXPECT_EQ(bare->deivceAudioID(), song);
    const PCDeviceAudioPtr full = phone.device->getAudioInDevice(QStringLiteral("/mnt/sdcard/music/B.TXT"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->deviceName(), QStringLiteral("Title"));
    EXPECT_EQ(full->deviceDuration(), 4000);
    EXPECT_EQ(full->deviceSize(), 4);
}

TEST(MTPDeviceDetection, aHungDetectionLeavesItsCallerAtTheBoundAndItsThreadIsKeptUntilItEnds)
{
    const auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    // A session whose detection hangs until the test lets it go.
    class HangingSession : public InMemoryMtpSession
    {
    public:
        int detectRawDevices(QList<MtpRawDevice>* devices) override
        {
            gate.pass();
            return InMemoryMtpSession::detectRawDevices(devices);
        }
        OBLTestGate gate;
    };
    auto session = std::make_shared<HangingSession>();
    MTPDeviceInUncacheMode device(QStringLiteral("SN"), 0x02100000, 1.0, session);
    QList<MtpRawDevice> devices{{9, 9, 9, 9}};
    std::atomic<int> result{-1};
    const OBLClock::TimePoint begun = clock->now();
    QElapsedTimer real;
    real.start();
    std::thread caller([&] { result = device.rawDevices(&devices); });
    session->gate.waitEntered();
    ASSERT_TRUE(clock->waitForPendingWaits(1));
    clock->advance(MTPDevice::rawDevicesTimeout);
    caller.join();
    EXPECT_EQ(result.load(), int(MtpSession::DetectTimeout));
    EXPECT_TRUE(devices.isEmpty());
    // Back at the bound on the desktop's clock, without waiting it out for real.
    EXPECT_EQ(clock->now() - begun, MTPDevice::rawDevicesTimeout);
    EXPECT_LT(real.elapsed(), qint64(std::chrono::milliseconds(MTPDevice::rawDevicesTimeout).count()));
    EXPECT_EQ(MtpDetectionThreads::sharedMtpDetectionThreads()->running(), 1u) << "kept, not joined by the caller";

    // Once the hang ends the thread is joined, and the next detection answers.
    session->gate.open();
    EXPECT_EQ(device.rawDevices(&devices), int(MtpSession::DetectOk));
    EXPECT_EQ(devices.size(), 1);
}

TEST(MtpContainerTest, buildsAndReadsContainers)
{
    EXPECT_EQ(MtpContainer::command(0x96F0, 7, {0xD601}).toHex(), QByteArray("10000000" "0100" "f096" "07000000" "01d60000"));
    EXPECT_EQ(MtpContainer::data(0x96F0, 7, MtpContainer::vendorPayload(0x21)).toHex(),
              QByteArray("16000000" "0200" "f096" "07000000" "21000000000000000000"));
    const auto response = MtpContainer::parse(QByteArray::fromHex("0c000000" "0300" "0120" "07000000" "ffff"));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->type, MtpContainer::Response);
    EXPECT_EQ(response->code, 0x2001);
    EXPECT_EQ(response->transactionId, 7u);
    EXPECT_FALSE(MtpContainer::parse(QByteArray::fromHex("20000000" "0300" "0120" "07000000")));
    EXPECT_FALSE(MtpContainer::parse(QByteArray::fromHex("0c0000")));

    // StandardVersion, VendorExtensionID, VendorExtensionVersion, an empty
    // description, FunctionalMode, then three operations.
    const QByteArray info = QByteArray::fromHex("6400" "06000000" "6400" "00" "0000" "03000000" "0110" "0210" "f096");
    EXPECT_EQ(MtpContainer::operationsSupported(info), (QList<quint16>{0x1001, 0x1002, 0x96F0}));
    EXPECT_FALSE(MtpContainer::operationsSupported(info.left(info.size() - 1)));
}
