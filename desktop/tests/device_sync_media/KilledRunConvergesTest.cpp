// A synchronisation killed in the middle of its gallery import, and again in
// the middle of its playlist import, converges when it runs again: each
// phone file and the phone's playlist are in the library once, each phone
// file has one localDevice row, nothing is removed, and the databases pass
// SQLite's integrity check.
#include "SyncMediaTestSupport.h"

#include "ChildProgram.h"
#include "DatabaseIntegrity.h"
#include "PCDeviceImport.h"
#include "PCDeviceMusic.h"

#include <QSet>

#include <sqlite3.h>

using namespace syncmediatest;

namespace {

class KilledRunConvergesTest : public SyncMediaTest
{
protected:
    // One run of the child; true when it was held and killed, or ended.
    bool runChild(const QString& hold)
    {
        ChildProgram child({QStringLiteral(ORBILO_SYNC_MEDIA_CHILD), QCoreApplication::organizationName(),
                            QCoreApplication::applicationName(), phoneFolder, hold});
        if (!child.start())
            return false;
        if (hold == QStringLiteral("none"))
            return child.waitForOutput("done", std::chrono::seconds(60)) && child.waitExit(std::chrono::seconds(20)) == 0;
        if (!child.waitForOutput("held", std::chrono::seconds(60)))
            return false;
        child.kill();
        return true;
    }
};

TEST_F(KilledRunConvergesTest, eachPhoneFileAndPlaylistOnceAfterKillsInBothImports)
{
    QStringList photos;
    for (int i = 0; i < 5; ++i)
        photos.append(phonePicture(QStringLiteral("DCIM/Camera/p%1.jpg").arg(i), QColor::fromHsv(i * 60, 200, 200)));
    QStringList songs;
    for (int i = 0; i < 3; ++i)
        songs.append(phoneSong(QStringLiteral("mobile/music/Mix/s%1.wav").arg(i), 300 + 100 * i));
    {
        auto playlist = std::make_shared<DevicePlaylist>();
        playlist->setIsNew(true);
        playlist->setPlaylistName(QStringLiteral("Mix"));
        playlist->setDevicePlaylistID(31);
        playlist->setHostPlaylistID(QStringLiteral("phone-made-31"));
        QList<PCDeviceMusicPtr> musics;
        for (const QString& path : songs) {
            auto music = std::make_shared<PCDeviceMusic>();
            music->setDeviceMediaPath(path);
            music->setType(1);
            music->setSize(quint64(QFileInfo(device->hostPathOf(path)).size()));
            musics.append(music);
        }
        playlist->setMusics(musics);
        OBLError error;
        ASSERT_TRUE(device->addDevicePlaylist(playlist, &error));
    }
    // The children use the files; this process keeps no store open meanwhile.
    database.reset();
    operation->setDeviceSyncDatabase(nullptr);

    ASSERT_TRUE(runChild(QStringLiteral("gallery:3")));
    ASSERT_TRUE(runChild(QStringLiteral("playlist:2")));
    ASSERT_TRUE(runChild(QStringLiteral("none")));

    database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
    ASSERT_TRUE(database);
    // Every phone file is still there and is in the library exactly once.
    QStringList libraryPaths;
    for (const PCMediaFilePtr& file : allRecords())
        libraryPaths.append(file->mediaPath().value_or(QString()));
    libraryPaths.sort();
    QStringList expected;
    for (const QString& path : photos) {
        EXPECT_TRUE(QFileInfo(device->hostPathOf(path)).isFile());
        expected.append(galleryTarget(path));
    }
    for (const QString& path : songs) {
        EXPECT_TRUE(QFileInfo(device->hostPathOf(path)).isFile());
        expected.append(musicTarget(path));
    }
    expected.sort();
    EXPECT_EQ(libraryPaths, expected) << qPrintable(libraryPaths.join(u'\n'));

    QStringList rows = localDeviceRows();
    EXPECT_EQ(rows.size(), photos.size() + songs.size()) << qPrintable(rows.join(u'\n'));
    QSet<QString> phonePaths;
    for (const QString& row : rows)
        phonePaths.insert(row.section(QStringLiteral(" <- "), 1));
    EXPECT_EQ(phonePaths.size(), photos.size() + songs.size());

    const QString id = PCDeviceImport::playlistIDForDevicePlaylist(kPhoneUUID, 31);
    auto playlists = PCMediaDatabase::sharedPCMediaDatabase()->executeQuery(
        QStringLiteral("SELECT id FROM musicPlaylist WHERE playlistName = ?"), {QStringLiteral("Mix")});
    ASSERT_TRUE(playlists && playlists->next());
    EXPECT_EQ(playlists->stringForColumn(QStringLiteral("id")), id);
    EXPECT_FALSE(playlists->next());
    playlists.close();
    auto members = PCMediaDatabase::sharedPCMediaDatabase()->executeQuery(
        QStringLiteral("SELECT COUNT(*) AS n FROM musicPlaylistIDs WHERE playlistID = ?"), {id});
    ASSERT_TRUE(members && members->next());
    EXPECT_EQ(members->intForColumn(QStringLiteral("n")), songs.size());
    members.close();
    auto known = database->executeQuery(QStringLiteral("SELECT COUNT(*) AS n FROM devicePlaylist WHERE id = ?"), {id});
    ASSERT_TRUE(known && known->next());
    EXPECT_EQ(known->intForColumn(QStringLiteral("n")), 1);
    known.close();

    for (const QString& file : {database->databasePath(), PCCoreDataMgr::sharedPCCoreDataMgr()->storePath(),
                                PCMediaDatabase::getDatabaseFile()})
        EXPECT_EQ(databaseIntegrity(file), QStringLiteral("ok")) << qPrintable(file);
}

} // namespace
