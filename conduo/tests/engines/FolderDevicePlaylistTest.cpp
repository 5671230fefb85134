// The folder device's playlist hooks on its own folders: files written in
// the playlist file form and read back, a file that does not parse left
// alone, deletion marks and their clean-up at mount.
#include "DCError.h"
#include "DCPlaylistFile.h"
#include "FolderDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString mount = QStringLiteral("/storage/emulated/0");
const QString playlists = mount + QStringLiteral("/_pavex_sync/__playlists");

class conduoFolderDevicePlaylists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        device = std::make_shared<FolderDevice>(
            QList<FolderBackedDevice::Storage>{{internalStorageKey, mount, root.path()}});
        writeHost("Music/a.mp3", "aaaa");
        writeHost("Music/b.mp3", "bbbbbbbb");
    }

    void writeHost(const QString& relative, const QByteArray& bytes)
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readHost(const QString& relative) const
    {
        QFile file(root.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList playlistFolder() const
    {
        return QDir(root.filePath("_pavex_sync/__playlists")).entryList(QDir::Files, QDir::Name);
    }
    static DevicePlaylistPtr playlist(qint64 id, const QString& hostID, const QString& name,
                                      const QStringList& paths)
    {
        auto result = std::make_shared<DevicePlaylist>();
        result->setIsNew(true);
        result->setDevicePlaylistID(id);
        result->setHostPlaylistID(hostID);
        result->setPlaylistName(name);
        QList<PCDeviceMusicPtr> songs;
        for (const QString& path : paths) {
            auto song = std::make_shared<PCDeviceMusic>();
            song->setMusicID(-1);
            song->setDeviceMediaPath(path);
            songs.append(song);
        }
        result->setMusics(songs);
        return result;
    }

    QTemporaryDir root;
    std::shared_ptr<FolderDevice> device;
};

} // namespace

TEST_F(conduoFolderDevicePlaylists, aPlaylistIsWrittenInTheFileFormAndReadBack)
{
    const DevicePlaylistPtr road = playlist(-1, "42", "Road", {mount + "/Music/a.mp3", mount + "/Music/b.mp3"});
    OBLError error;
    ASSERT_TRUE(device->addDevicePlaylist(road, &error)) << qPrintable(errorDescription(error));
    EXPECT_EQ(playlistFolder(), QStringList{"(-1)_00000000_000000_[42].u3n"});
    EXPECT_EQ(readHost("_pavex_sync/__playlists/(-1)_00000000_000000_[42].u3n"),
              "#EXTINF:title=Road\n\n#EXTINF:mediaid=-1\n/storage/emulated/0/Music/a.mp3\n"
              "#EXTINF:mediaid=-1\n/storage/emulated/0/Music/b.mp3\n\n");
    EXPECT_EQ(road->playlistFile(), playlists + "/(-1)_00000000_000000_[42].u3n");
    EXPECT_FALSE(road->isNew());

    // As if the phone had imported it: the id is in the name now. Writing
    // again stores the new name beside it and the old file goes.
    road->setDevicePlaylistID(9);
    road->setMusics({road->musics().last()});
    ASSERT_TRUE(device->writeDevicePlaylist(road, &error));
    EXPECT_EQ(playlistFolder(), QStringList{"(9)_00000000_000000_[42].u3n"});

    const auto read = device->getDevicePlaylists();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    const DevicePlaylistPtr back = read->first();
    EXPECT_EQ(back->playlistName(), "Road");
    EXPECT_EQ(back->devicePlaylistID(), 9);
    EXPECT_EQ(back->hostPlaylistID(), "42");
    ASSERT_EQ(back->musics().size(), 1);
    EXPECT_EQ(back->musics().first()->size(), 8u);
}

TEST_F(conduoFolderDevicePlaylists, aFileThatDoesNotParseIsNeverOverwrittenOrDeleted)
{
    const QString unreadable = "_pavex_sync/__playlists/(5)_00000000_000000_[43].u3n";
    writeHost(unreadable, "garbage without a title\n");
    writeHost("_pavex_sync/__playlists/(6)_20240101_120000_[44].u3n", "#EXTINF:title=Fine\n\n");

    const auto read = device->getDevicePlaylists();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    EXPECT_EQ(read->first()->playlistName(), "Fine");

    OBLError error;
    EXPECT_FALSE(device->addDevicePlaylist(playlist(5, "43", "Other", {}), &error));
    EXPECT_EQ(error.code(), 21);
    EXPECT_EQ(readHost(unreadable), "garbage without a title\n");

    // Names that would not read back are refused before anything is written.
    for (const QString& hostID : {QStringLiteral("a_b"), QStringLiteral("x]"), QString()}) {
        EXPECT_FALSE(device->addDevicePlaylist(playlist(-1, hostID, "N", {}), &error));
        EXPECT_EQ(error.code(), 21);
    }
    EXPECT_FALSE(device->addDevicePlaylist(playlist(-1, "45", "Two\nlines", {}), &error));
    EXPECT_EQ(error.code(), 21);
    EXPECT_EQ(playlistFolder().size(), 2);
}

TEST_F(conduoFolderDevicePlaylists, aRemovedPlaylistIsMarkedAndTheMarksGoAtMount)
{
    const DevicePlaylistPtr road = playlist(-1, "42", "Road", {mount + "/Music/a.mp3"});
    OBLError error;
    ASSERT_TRUE(device->addDevicePlaylist(road, &error));
    ASSERT_TRUE(device->removeDevicePlaylist(road, &error));
    EXPECT_EQ(playlistFolder(), QStringList{"(-1)_00000000_000000_[42].u3nd"});
    EXPECT_TRUE(road->isDeleted());
    EXPECT_TRUE(device->getDevicePlaylists()->isEmpty());

    // A playlist whose file is gone leaves an empty mark.
    const DevicePlaylistPtr gone = playlist(3, "77", "Gone", {});
    gone->setPlaylistFile(playlists + "/(3)_20240101_120000_[77].u3n");
    ASSERT_TRUE(device->removeDevicePlaylist(gone, &error)) << qPrintable(errorDescription(error));
    EXPECT_EQ(playlistFolder().size(), 2);

    writeHost("_pavex_sync/__playlists/(8)_00000000_000000_[88].U3ND", "");
    writeHost("_pavex_sync/__playlists/(6)_20240101_120000_[44].u3n", "#EXTINF:title=Fine\n\n");
    device->deviceMounted();
    EXPECT_EQ(playlistFolder(), QStringList{"(6)_20240101_120000_[44].u3n"});
}
