// Phone videos on an MTP phone: copied into the player's folder under the
// SHA-1 of their whole path by a copy task showing a type-6 bar, the first
// opening its page while the copy goes on; a copy that fails leaves nothing
// and plays nothing; a second request during a copy only logs; the phone
// going away cancels. A mass-storage phone plays in place.
#include "PhoneMediaTestSupport.h"

#include "FolderVolumeService.h"
#include "QVCommonProBarViewController.h"
#include "UMSDevice.h"
#include "UMSDeviceStorageInfo.h"
#include "WSFileService_VolumeEx.h"

#include <QFile>

#include <atomic>

namespace {

WSDevicePlayerItem video(const QString& phonePath)
{
    WSDevicePlayerItem item;
    item.mediaID = phonePath;
    item.pathOnDevice = phonePath;
    item.kind = WSDevicePlayerItem::KindVideo;
    return item;
}

} // namespace

class playerPhoneVideo : public PhoneMediaTest
{
};

TEST_F(playerPhoneVideo, aVideoCopyShowsItsBarAndOpensThePageBeforeTheBarEnds)
{
    const QString first = putOnPhone(QStringLiteral("DCIM/Camera/one.mp4"), "first movie");
    const QString second = putOnPhone(QStringLiteral("DCIM/Camera/two.mp4"), "second movie");
    // Held at the second file until the first one's page is open.
    Gate gate;
    std::atomic<int> barType{-1};
    session->setBeforeGetFile([&](int call) {
        if (call != 2)
            return;
        if (const auto bar = QVProcBarViewController::sharedQVProcBarViewController()->commonPBVC())
            barType.store(bar->type());
        gate.wait();
    });
    player()->playMediaOnDevice({video(first), video(second)}, first);
    const auto task = player()->copyTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->opType(), 107);
    ASSERT_TRUE(queuetest::spinUntil([&] { return openedVideo() == first; })) << viewPath().toStdString();
    ASSERT_TRUE(queuetest::spinUntil([&] { return gate.reached(); }));
    EXPECT_EQ(barType.load(), 6);
    EXPECT_FALSE(task->isFinished());
    EXPECT_NE(QVProcBarViewController::sharedQVProcBarViewController()->commonPBVC(), nullptr);
    gate.open();
    player()->waitForCopy();

    EXPECT_EQ(bytesOf(copyNameOf(first)), QByteArray("first movie"));
    EXPECT_EQ(bytesOf(copyNameOf(second)), QByteArray("second movie"));
    EXPECT_EQ(playerFolderEntries().size(), 2) << playerFolderEntries().join(u' ').toStdString();
    EXPECT_EQ(player()->getPlayPath(first), copyNameOf(first));
}

TEST_F(playerPhoneVideo, twoFilesOfOneNameInDifferentFoldersNeverMix)
{
    const QString a = putOnPhone(QStringLiteral("DCIM/A/a.mp4"), "from A");
    const QString b = putOnPhone(QStringLiteral("DCIM/B/a.mp4"), "from B");
    EXPECT_NE(player()->getPlayPath(a), player()->getPlayPath(b));
    player()->playMediaOnDevice({video(a), video(b)}, b);
    player()->waitForCopy();
    EXPECT_EQ(bytesOf(player()->getPlayPath(a)), QByteArray("from A"));
    EXPECT_EQ(bytesOf(player()->getPlayPath(b)), QByteArray("from B"));
    // The same video again in this run: its copy is kept, not fetched anew.
    const int gets = session->gets();
    player()->playMediaOnDevice({video(a)}, a);
    player()->waitForCopy();
    EXPECT_EQ(session->gets(), gets);
}

TEST_F(playerPhoneVideo, aCopyThatFailsLeavesNothingAndPlaysNothing)
{
    const QString path = putOnPhone(QStringLiteral("DCIM/Camera/cut.mp4"), "a movie cut short");
    const QString before = viewPath();
    // The download is cut short and leaves a partial file, as libmtp does.
    session->interruptedDownloads = 1;
    player()->playMediaOnDevice({video(path)}, path);
    player()->waitForCopy();
    queuetest::settle();
    EXPECT_EQ(viewPath(), before);
    EXPECT_TRUE(playerFolderEntries().isEmpty()) << playerFolderEntries().join(u' ').toStdString();
    // Nothing recorded either: the next request copies it again.
    player()->playMediaOnDevice({video(path)}, path);
    player()->waitForCopy();
    EXPECT_EQ(bytesOf(copyNameOf(path)), QByteArray("a movie cut short"));
    ASSERT_TRUE(queuetest::spinUntil([&] { return openedVideo() == path; }));
}

TEST_F(playerPhoneVideo, aSecondRequestDuringACopyOnlyLogsAndUnpluggingCancels)
{
    const QString first = putOnPhone(QStringLiteral("DCIM/one.mp4"), "one");
    const QString other = putOnPhone(QStringLiteral("DCIM/other.mp4"), "other");
    Gate gate;
    session->setBeforeGetFile([&](int) { gate.wait(); });
    DCLogCapture log;
    player()->playMediaOnDevice({video(first)}, first);
    const auto task = player()->copyTask();
    ASSERT_TRUE(queuetest::spinUntil([&] { return gate.reached(); }));

    player()->playMediaOnDevice({video(other)}, other);
    EXPECT_EQ(log.count(QStringLiteral("DeviceMediaOperation is running.")), 1);
    EXPECT_EQ(player()->copyTask(), task);

    // The phone goes while its file is being fetched.
    player()->notifyDeviceVanished(OBLNotification(QStringLiteral("PC_NOTIFICATION_DEVICE_VANISHED")));
    EXPECT_TRUE(task->isCancel());
    gate.open();
    player()->waitForCopy();
    queuetest::settle();
    EXPECT_TRUE(openedVideo().isEmpty());
    EXPECT_TRUE(playerFolderEntries().isEmpty()) << playerFolderEntries().join(u' ').toStdString();
    EXPECT_EQ(session->gets(), 1);
    EXPECT_EQ(log.count(QStringLiteral("notifyDeviceVanished")), 1);
}

namespace {

// A mass-storage phone whose internal storage is a folder of this computer.
class FolderVolumePhone : public UMSDevice
{
public:
    explicit FolderVolumePhone(const QString& folder)
        : UMSDevice(QStringLiteral("UMS-1"), 0x02140000, 1.0, std::make_shared<FolderVolumeService>())
    {
        setDeviceUUID(QStringLiteral("UMS-1"));
        setAvailable(true);
        WSFileService_VolumeEx volume;
        volume.setMountPoint(QStringLiteral("/mnt/sdcard"));
        internal = std::make_shared<UMSDeviceStorageInfo>(volume, QStringLiteral("internalStorage"));
        internal->setVolumePath(folder);
        setInternalStorage(internal);
        setStorageInfoList({internal});
    }
    std::optional<QList<PCDeviceStorageInfoPtr>> deviceStorageInfos() override
    {
        return QList<PCDeviceStorageInfoPtr>{internal};
    }
    std::shared_ptr<UMSDeviceStorageInfo> internal;
};

} // namespace

TEST_F(playerPhoneVideo, aMassStoragePhonePlaysInPlaceWithNothingCopied)
{
    const QString volume = home->path() + QStringLiteral("/volume");
    ASSERT_TRUE(QDir().mkpath(volume + QStringLiteral("/DCIM")));
    QFile file(volume + QStringLiteral("/DCIM/clip.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("on the volume");
    file.close();
    auto ums = std::make_shared<PCSyncDevice>(std::make_shared<FolderVolumePhone>(volume));
    ums->setDeviceStorage(QStringLiteral("internalStorage"));
    ums->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({ums});

    const QString path = QStringLiteral("/mnt/sdcard/DCIM/clip.mp4");
    EXPECT_FALSE(player()->isNeedCopyFirst());
    EXPECT_EQ(player()->getPlayPath(path), volume + QStringLiteral("/DCIM/clip.mp4"));
    player()->playMediaOnDevice({video(path)}, path);
    ASSERT_TRUE(queuetest::spinUntil([&] { return openedVideo() == path; }));
    EXPECT_EQ(player()->copyTask(), nullptr);
    EXPECT_TRUE(playerFolderEntries().isEmpty());
}
