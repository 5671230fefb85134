// Listing and folder creation in the two MTP variants, and the dormant event loop.
#include "MtpTestPhone.h"

#include "DCLogCapture.h"
#include "MTPDeviceInCacheMode.h"

#include <thread>

using mtptest::MtpTestPhone;

TEST(MTPUncacheMode, rootObjectsUnderParentZeroAreFoundAgain)
{
    MtpTestPhone phone;
    phone.session->rootParentZero = true;
    phone.session->addFolder(phone.internal, InMemoryMtpSession::root, QStringLiteral("Music"));
    ASSERT_TRUE(phone.connect());
    EXPECT_TRUE(phone.device->directoryExistsAtDevicePath(QStringLiteral("/mnt/sdcard/Music"), nullptr));
    const auto storage = phone.device->findMTPStorageByDevicePath(QStringLiteral("/mnt/sdcard"));
    EXPECT_EQ(storage->root()->itemID, 0u);

    // A folder made in the root goes to the root handle and records parent 0.
    ASSERT_TRUE(phone.device->createDirectoryAtDevicePath(QStringLiteral("/mnt/sdcard/New"), false, {}, nullptr));
    EXPECT_TRUE(phone.session->calls().contains(QStringLiteral("createFolder New ffffffff")));
    MTPFile* const made = phone.device->_directoryExistsAtDevicePath(QStringLiteral("/mnt/sdcard/New"), nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->libMTPFile.parentId, 0u);
    EXPECT_TRUE(made->upToDate);
}

TEST(MTPUncacheMode, listingAsksThePhoneOncePerFolderAndNeverForHiddenOnes)
{
    MtpTestPhone phone;
    const quint32 music = phone.session->addFolder(phone.internal, InMemoryMtpSession::root, QStringLiteral("Music"));
    phone.session->addFolder(phone.internal, music, QStringLiteral("Empty"));
    const quint32 thumbs = phone.session->addFolder(phone.internal, music, QStringLiteral(".thumbnails"));
    phone.session->addFile(phone.internal, thumbs, QStringLiteral("t.jpg"), "t");
    ASSERT_TRUE(phone.connect());

    const auto listings = [&] { return phone.session->callCount(QStringLiteral("filesAndFolders")); };
    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music"), nullptr)->size(), 2);
    const int afterFirst = listings();
    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music"), nullptr)->size(), 2);
    EXPECT_EQ(listings(), afterFirst);

    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music/.thumbnails"), nullptr),
              QStringList());
    EXPECT_EQ(listings(), afterFirst);

    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music/Empty"), nullptr), QStringList());
    EXPECT_EQ(listings(), afterFirst + 1);
    MTPFile* const empty = phone.device->_directoryExistsAtDevicePath(QStringLiteral("/mnt/sdcard/Music/Empty"), nullptr);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->upToDate);
    phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music/Empty"), nullptr);
    EXPECT_EQ(listings(), afterFirst + 1);
}

TEST(MTPUncacheMode, disablingTheDeviceDuringAListingEndsIt)
{
    // A phone whose listing answer arrives after the device was unplugged.
    class UnpluggingSession : public InMemoryMtpSession
    {
    public:
        std::function<void()> duringListing;
        std::optional<QList<MtpObject>> filesAndFolders(quint32 storageId, quint32 parentId) override
        {
            if (duringListing)
                duringListing();
            return InMemoryMtpSession::filesAndFolders(storageId, parentId);
        }
    };
    auto session = std::make_shared<UnpluggingSession>();
    session->rawDevices = {{2, 7, USBScanner::makerVendorID(), 1}};
    const quint32 storage = session->addStorage(3, QStringLiteral("/mnt/sdcard"));
    session->addFolder(storage, InMemoryMtpSession::root, QStringLiteral("Music"));
    auto device = std::make_shared<MTPDeviceInUncacheMode>(QStringLiteral("SN"), 0x02100000, 1.0, session);
    device->enableDevice(2.0);
    ASSERT_TRUE(device->connect(nullptr));
    const MTPDeviceStorageInfoPtr info = device->findMTPStorageByDevicePath(QStringLiteral("/mnt/sdcard"));
    session->duringListing = [&] { device->disableDevice(3.0, false); };
    EXPECT_EQ(device->getFilesAndFoldersInFolder(info->root(), info), nullptr);
    EXPECT_FALSE(info->root()->upToDate);
}

TEST(MTPUncacheMode, theEventLoopReadsUntilItIsStoppedAndChangesNothing)
{
    MtpTestPhone phone;
    ASSERT_TRUE(phone.connect());
    auto& device = static_cast<MTPDeviceInUncacheMode&>(*phone.device);
    phone.session->events = {0x4002, 0x4003};
    DCLogCapture log;
    std::thread loop([&] { device.processMTPEventPOSIX(); });
    loop.join();
    EXPECT_EQ(log.count(QStringLiteral("processMTPEventPOSIX event[16386]")), 1);
    EXPECT_EQ(log.count(QStringLiteral("processMTPEventPOSIX event[16387]")), 1);
    EXPECT_EQ(phone.device->storageInfoList().size(), 2);

    // Cancelled before it starts: no event is read.
    phone.session->events = {0x4002};
    device.setCancelMTPEventPopThread(true);
    device.processMTPEventPOSIX();
    EXPECT_EQ(phone.session->events.size(), 1u);

    device.startMTPEventThread();
    device.startMTPEventThread();
    device.stopMTPEventThread(0.2);
    EXPECT_EQ(log.count(QStringLiteral("startMTPEventThread enter")), 2);
}

TEST(MTPCacheMode, theFirstListingScansTheWholeStorage)
{
    auto session = std::make_shared<InMemoryMtpSession>();
    session->rawDevices = {{2, 7, USBScanner::makerVendorID(), 1}};
    const quint32 storage = session->addStorage(3, QStringLiteral("/mnt/sdcard"));
    const quint32 music = session->addFolder(storage, InMemoryMtpSession::root, QStringLiteral("Music"));
    const quint32 album = session->addFolder(storage, music, QStringLiteral("Album"));
    session->addFile(storage, album, QStringLiteral("1.txt"), "1");
    session->addFile(storage, InMemoryMtpSession::root, QStringLiteral("top.txt"), "t");
    auto device = std::make_shared<MTPDeviceInCacheMode>(QStringLiteral("SN"), 0x02100000, 1.0, session);
    device->enableDevice(2.0);
    ASSERT_TRUE(device->connect(nullptr));
    EXPECT_EQ(device->subpathsOfDirectoryAtDevicePath(QStringLiteral("/mnt/sdcard"), nullptr),
              QStringList({QStringLiteral("Music"), QStringLiteral("top.txt"), QStringLiteral("Music/Album"),
                           QStringLiteral("Music/Album/1.txt")}));
    EXPECT_EQ(session->callCount(QStringLiteral("folderList")), 1);
    EXPECT_EQ(session->callCount(QStringLiteral("fileListing")), 1);
    EXPECT_EQ(session->callCount(QStringLiteral("filesAndFolders")), 0);
    ASSERT_TRUE(device->createDirectoryAtDevicePath(QStringLiteral("/mnt/sdcard/Music/Late"), false, {}, nullptr));
    EXPECT_EQ(device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music"), nullptr),
              QStringList({QStringLiteral("Album"), QStringLiteral("Late")}));
    EXPECT_EQ(session->callCount(QStringLiteral("folderList")), 1);
}
