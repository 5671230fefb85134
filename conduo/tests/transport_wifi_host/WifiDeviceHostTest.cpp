// The Wi-Fi device against the emulated phone over its TCP bridge: the
// probe falls back to plain HTTP where no "svr.info" is served, the storages
// come from the phone's volumes, and playlists go through the phone's
// import: written under the desktop's name, renamed by the phone with its
// own id, read back, and deleted from the phone's store.
#include "WifiDevice.h"
#include "WifiPinStore.h"

#include "DCError.h"
#include "DCPlaylistFile.h"
#include "OBLTemporaryHome.h"

#include "TervaneHostRunner.h"

#include <gtest/gtest.h>

namespace {

class WifiDeviceHostTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start());
        device = std::make_shared<WifiDevice>(std::make_shared<WifiPinStore>());
        device->setClient("phone-1", QString());
        device->setServerIp("127.0.0.1", QString::number(host.port()));
    }
    void TearDown() override
    {
        device.reset();
        EXPECT_EQ(host.stop(), 0);
        OBLHomeTest::TearDown();
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<WifiDevice> device;
};

} // namespace

TEST_F(WifiDeviceHostTest, playlistsGoThroughThePhonesImport)
{
    EXPECT_EQ(device->deviceAddress(), QString::fromStdString(host.baseURL()));
    ASSERT_TRUE(device->bAvliable());
    ASSERT_TRUE(device->getDeviceStorageInfos());
    ASSERT_TRUE(device->defaultStorage());
    const QString folder = device->defaultStorage()->mountPoint() + "/" + DCPlaylistFile::folderRelativePath;

    // The desktop reads the phone's playlists first: the phone writes its folder.
    const auto none = device->getDevicePlaylists();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());

    auto playlist = std::make_shared<DevicePlaylist>();
    playlist->setPlaylistName("Road");
    playlist->setHostPlaylistID("abc");
    playlist->setDevicePlaylistID(-1);
    playlist->setIsNew(true);
    OBLError error;
    ASSERT_TRUE(device->addDevicePlaylistWithM3U(playlist, &error)) << qPrintable(errorDescription(error));
    EXPECT_EQ(playlist->playlistFile(), folder + "/(-1)_00000000_000000_[abc].u3n");
    EXPECT_FALSE(playlist->isNew());

    const auto read = device->getDevicePlaylists();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    const DevicePlaylistPtr back = read->first();
    EXPECT_EQ(back->playlistName(), "Road");
    EXPECT_EQ(back->hostPlaylistID(), "abc");
    EXPECT_GT(back->devicePlaylistID(), 0);
    EXPECT_FALSE(back->playlistFile().contains("00000000_000000")) << qPrintable(back->playlistFile());

    // A rewrite is imported and the renamed file gives the id and path.
    back->setPlaylistName("Road trip");
    ASSERT_TRUE(device->writeDevicePlaylist(back, &error)) << qPrintable(errorDescription(error));
    EXPECT_FALSE(back->playlistFile().contains("00000000_000000")) << qPrintable(back->playlistFile());
    const auto again = device->getDevicePlaylists();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 1);
    EXPECT_EQ(again->first()->playlistName(), "Road trip");
    EXPECT_EQ(again->first()->devicePlaylistID(), back->devicePlaylistID());

    device->updateDeviceStorageSize();
    EXPECT_GT(device->defaultStorage()->freeSize(), 0u);

    ASSERT_TRUE(device->removeDevicePlaylist(back, &error)) << qPrintable(errorDescription(error));
    const auto gone = device->getDevicePlaylists();
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isEmpty());
}
