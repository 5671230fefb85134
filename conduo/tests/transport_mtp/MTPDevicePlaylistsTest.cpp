// The MTP device's playlists: through tervane-host's services for the
// files and the import, over the in-memory MTP phone for the markers.
#include "MtpTestPhone.h"

#include "DCLogCapture.h"
#include "DCPlaylistFile.h"
#include "TervaneHostRunner.h"

#include <QFileInfo>

using mtptest::MtpTestPhone;

namespace {

const QString playlistFolder = QStringLiteral("/mnt/sdcard/_pavex_sync/__playlists");

DevicePlaylistPtr playlistAbc()
{
    auto playlist = std::make_shared<DevicePlaylist>();
    playlist->setDevicePlaylistID(12);
    playlist->setHostPlaylistID(QStringLiteral("abc"));
    playlist->setPlaylistName(QStringLiteral("Mix"));
    return playlist;
}

class MTPPlaylistsHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The phone keeps its playlist folder; the service writes into it.
        ASSERT_TRUE(host.writePhoneFile("/sdcard/_pavex_sync/__playlists/.keep", ""));
        ASSERT_TRUE(host.start()) << host.log();
        ASSERT_TRUE(phone.connect());
        phone.device->setDeviceAddress(host.port());
        phone.device->startFDHandler(); // no 7890 channel: OBL mode at once
        ASSERT_TRUE(phone.device->isInOBL());
    }
    void TearDown() override
    {
        phone.device->stopFDHandler();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    bool hostHas(const QString& phonePath) const
    {
        return QFileInfo::exists(QString::fromStdString(host.hostPath(phonePath.toStdString())));
    }

    zuza_test::TervaneHostRunner host;
    MtpTestPhone phone;
};

} // namespace

TEST_F(MTPPlaylistsHostTest, aWrittenPlaylistIsFoundUnderTheNameThePhoneImportedItAs)
{
    // A playlist the phone does not have yet: the phone gives it its id.
    const DevicePlaylistPtr playlist = playlistAbc();
    playlist->setDevicePlaylistID(-1);
    OBLError error;
    ASSERT_TRUE(phone.device->addDevicePlaylist(playlist, &error))
        << qPrintable(error.localizedDescription()) << host.log();
    const QString written = playlistFolder + QStringLiteral("/(-1)_00000000_000000_[abc].u3n");
    EXPECT_EQ(playlist->playlistFile(), written);
    EXPECT_TRUE(hostHas(written));
    EXPECT_FALSE(playlist->isNew());

    ASSERT_TRUE(phone.device->writeDevicePlaylist(playlist, &error)) << qPrintable(error.localizedDescription());
    EXPECT_NE(playlist->playlistFile(), written);
    EXPECT_TRUE(hostHas(playlist->playlistFile()));
    const auto fields = DCPlaylistFile::nameFields(QFileInfo(playlist->playlistFile()).fileName());
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->hostPlaylistID, QStringLiteral("abc"));
    EXPECT_EQ(playlist->devicePlaylistID(), fields->devicePlaylistID);
    EXPECT_GT(playlist->devicePlaylistID(), 0);
    EXPECT_TRUE(fields->deviceLastModifiedDate.isValid());

    const auto playlists = phone.device->getDevicePlaylists();
    ASSERT_TRUE(playlists);
    ASSERT_EQ(playlists->size(), 1);
    EXPECT_EQ(playlists->first()->hostPlaylistID(), QStringLiteral("abc"));

    // Deleted on the phone: its markers go too.
    EXPECT_TRUE(phone.device->removeDevicePlaylist(playlist, &error));
}

TEST_F(MTPPlaylistsHostTest, aPlaylistWithoutUpdateIsOnlyUploaded)
{
    const DevicePlaylistPtr playlist = playlistAbc();
    playlist->setNoUpdate(true);
    playlist->setPlaylistFile(playlistFolder + QStringLiteral("/(12)_00000000_000000_[abc].u3n"));
    OBLError error;
    ASSERT_TRUE(phone.device->writeDevicePlaylist(playlist, &error)) << qPrintable(error.localizedDescription());
    // No import: the file keeps the name the desktop gave it.
    EXPECT_TRUE(hostHas(playlistFolder + QStringLiteral("/(12)_00000000_000000_[abc].u3n")));
    EXPECT_EQ(playlist->devicePlaylistID(), 12);
}

TEST(MTPPlaylists, markersOfDeletedPlaylistsAreRemovedOverMtp)
{
    MtpTestPhone phone;
    const quint32 sync = phone.session->addFolder(phone.internal, InMemoryMtpSession::root, QStringLiteral("_pavex_sync"));
    const quint32 folder = phone.session->addFolder(phone.internal, sync, QStringLiteral("__playlists"));
    phone.session->addFile(phone.internal, folder, QStringLiteral("a.u3nd"), "a");
    phone.session->addFile(phone.internal, folder, QStringLiteral("b.U3ND"), "b");
    phone.session->addFile(phone.internal, folder, QStringLiteral("c.u3n"), "c");
    ASSERT_TRUE(phone.connect());
    phone.device->removeU3ND();
    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(playlistFolder, nullptr), QStringList({QStringLiteral("c.u3n")}));
    EXPECT_TRUE(phone.session->objectAt(phone.internal, QStringLiteral("_pavex_sync/__playlists/c.u3n")));
}

TEST(MTPPlaylists, outsideOBLModeThereAreNone)
{
    MtpTestPhone phone;
    ASSERT_TRUE(phone.connect());
    DCLogCapture log;
    EXPECT_FALSE(phone.device->getDevicePlaylists());
    EXPECT_EQ(log.count(QStringLiteral("[MTPDevice getDevicePlaylists]: device disconnected")), 1);
}
