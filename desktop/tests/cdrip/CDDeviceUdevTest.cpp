// An audio disc of 12 tracks announced on umockdev's udev, read from its
// image: the device lists tracks 01 to 12. The program runs under
// umockdev-wrapper (CTest starts it so); run alone, the case is skipped.
#include "CDImageFixture.h"
#include "PCCDController.h"
#include "PCCDDevice.h"

#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"

// glib names a field after a Qt keyword.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

#include <cstdlib>
#include <memory>

using cdimage::Session;

namespace {

class OpeningDelegate : public PCCDControllerDelegate
{
public:
    std::shared_ptr<PCCDDevice> device;
    void audioDiscDetected(const QString& volumeName, const QString& bsdName, const QString& volumePath) override
    {
        auto made = std::make_shared<PCCDDevice>();
        made->setCdName(volumeName);
        made->setCdBSDName(bsdName);
        made->setCdVolumePath(volumePath);
        if (made->openDevice())
            device = made;
    }
};

} // namespace

TEST(CDDeviceUdev, twelveTrackDiscListsTracks01To12)
{
    if (!QByteArray(std::getenv("LD_PRELOAD")).contains("umockdev-preload"))
        GTEST_SKIP() << "runs under umockdev-wrapper";
    OBLTemporaryHome home;
    UMockdevTestbed* testbed = umockdev_testbed_new();
    GError* error = nullptr;
    ASSERT_TRUE(umockdev_testbed_add_from_string(
        testbed,
        "P: /devices/pci0000:00/ata2/host1/target1:0:0/1:0:0:0/block/sr0\nN: sr0\nE: DEVNAME=/dev/sr0\n"
        "E: SUBSYSTEM=block\nE: DEVTYPE=disk\nE: ID_CDROM=1\nE: ID_CDROM_MEDIA=1\nE: ID_CDROM_MEDIA_CD=1\n"
        "E: ID_CDROM_MEDIA_TRACK_COUNT_AUDIO=12\nA: dev=11:0\n",
        &error))
        << (error ? error->message : "");

    PCCDImageBackend::install();
    QList<uint32_t> starts;
    for (uint32_t track = 0; track < 12; ++track)
        starts << track * 1500;
    PCCDImageBackend::addImage(QStringLiteral("sr0"), {cdimage::tocOf({Session{1, starts, 12 * 1500}}), {}, {}, {}, {}});

    OpeningDelegate delegate;
    PCCDController controller;
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.startMonitoring());
    ASSERT_TRUE(delegate.device);
    EXPECT_EQ(delegate.device->cdBSDName(), QLatin1String("sr0"));
    const auto tracks = delegate.device->cdTracks();
    ASSERT_EQ(tracks.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(tracks.at(i)->number(), uint32_t(i + 1));
        EXPECT_EQ(tracks.at(i)->_title(), QString::asprintf("%02d", i + 1));
        EXPECT_EQ(tracks.at(i)->length(), QLatin1String("0:20"));
    }
    // Opening again adds nothing.
    EXPECT_TRUE(delegate.device->openDevice());
    EXPECT_EQ(delegate.device->cdTracks().size(), 12);

    controller.stopMonitoring();
    PCCDImageBackend::removeImage(QStringLiteral("sr0"));
    PCCDImageBackend::uninstall();
    g_object_unref(testbed);
}
