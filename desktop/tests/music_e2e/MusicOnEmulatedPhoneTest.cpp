// The music library end to end on the emulated phone: forty songs made by
// lame and tagged by TagLib, imported and scanned into a real library; the
// folder phone attached to a tervane-host, its files going over the phone's
// file service; the music page reached through its view path. The songs
// page sends three songs into a new phone playlist and their indicator
// cells turn green; an album tile's indicator sends the rest of its album,
// and clicked again takes the whole album off the phone.
#include "MusicE2ETestSupport.h"

#include "CustomMenu.h"
#include "PCDeviceMgr.h"
#include "PCPopupMenu.h"
#include "PCSongTrasaction.h"
#include "QVMusicGroupContent.h"
#include "SongsTestSupport.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>

namespace {

using namespace musice2e;

TEST_F(musicOnEmulatedPhone, songsSentToANewPhonePlaylistAndAnAlbumSentAndTakenBackTurnTheirIndicators)
{
    ASSERT_NO_FATAL_FAILURE(importLibrary());
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus();

    // Each grouping counts the library: five artists and the untagged
    // song's unknown one, seven albums and an unknown one, three genres and
    // an unknown one, forty songs, no playlist.
    const struct
    {
        const char* category;
        const char* title;
    } groupings[] = {
        {"Category_MusicArtist", "Artists (6)"}, {"Category_MusicAlbum", "Albums (8)"},
        {"Category_MusicGenre", "Genres (4)"},   {"Category_MusicPlaylist", "Playlists (0)"},
        {"Category_MusicSong", "Songs (40)"},
    };
    for (const auto& grouping : groupings) {
        SCOPED_TRACE(grouping.category);
        ASSERT_NO_FATAL_FAILURE(show(grouping.category));
        EXPECT_TRUE(waitUntil([&] { return title() == QLatin1String(grouping.title); })) << title().toStdString();
    }

    // On the songs page: the first three duets, by both artists, selected.
    // Once the first query has ended: it selects row 0 alone.
    ASSERT_TRUE(waitUntil([&] { return songs()->songCount() == kSongs && !songs()->isFirstShow(); }));
    drainMainThread();
    QStringList duets, others;
    for (const auto& [path, songTitle] : titleOfPath)
        (songTitle.startsWith(QLatin1String("Duet")) ? duets : others).append(path);
    duets.sort();
    ASSERT_EQ(duets.size(), 6);
    const QStringList chosen = duets.mid(0, 3);
    QVTableView* table = songs()->tableView();
    table->selectionModel()->clearSelection();
    for (const QString& path : chosen) {
        table->selectionModel()->select(table->model()->index(rowOfPath(path), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    drainMainThread();
    ASSERT_EQ(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys().size(), 3);

    // "Copy_to_phone", new playlist, named in the dialog.
    presenter->answerWindow(QStringLiteral("NEW_DEVICE_PLAYLIST"), songstest::typing(QStringLiteral("Road Trip")));
    presenter->answer(songstest::text("Copy_Files_Result")
                          .replace(QLatin1String("[NUMBER]"), QStringLiteral("3"))
                          .replace(QLatin1String("[NAME]"), QStringLiteral("Road Trip")),
                      1);
    std::unique_ptr<QMenu> menu(PCSongTrasaction::sharedPCSongTrasaction()->contextMenu(QList<int>{}));
    QAction* copy = nullptr;
    for (QAction* action : menu->actions())
        copy = action->objectName() == QLatin1String("Copy_to_phone") ? action : copy;
    ASSERT_TRUE(copy && copy->menu());
    QAction* newPlaylist = nullptr;
    for (QAction* action : copy->menu()->actions())
        newPlaylist = action->property("tag").toInt() == PCSongTrasaction::kNewPhonePlaylistTag ? action : newPlaylist;
    ASSERT_TRUE(newPlaylist);
    newPlaylist->trigger();
    ASSERT_TRUE(drain());

    // The files below mobile/music on the phone root, a row each, and the
    // phone's new playlist listing them.
    QStringList onPhone;
    for (const QString& path : chosen) {
        const QString devicePath = database->fetchDeviceFilePathWithLocalFileID(listed()[rowOfPath(path)]->musicUUID());
        EXPECT_TRUE(devicePath.startsWith(mount + QStringLiteral("/mobile/music/"))) << devicePath.toStdString();
        const QFileInfo landed(QString::fromStdString(host.hostPath(devicePath.toStdString())));
        EXPECT_TRUE(landed.isFile()) << landed.filePath().toStdString();
        EXPECT_EQ(landed.size(), QFileInfo(path).size());
        onPhone.append(devicePath);
    }
    EXPECT_EQ(localFileIDs().size(), 3);
    const auto playlists = device->getDevicePlaylists();
    ASSERT_TRUE(playlists);
    DevicePlaylistPtr roadTrip;
    for (const DevicePlaylistPtr& playlist : *playlists)
        roadTrip = playlist->playlistName() == QLatin1String("Road Trip") ? playlist : roadTrip;
    ASSERT_TRUE(roadTrip);
    QStringList listedOnPhone;
    for (const auto& music : roadTrip->musics())
        listedOnPhone.append(music->deviceMediaPath());
    listedOnPhone.sort();
    onPhone.sort();
    EXPECT_EQ(listedOnPhone, onPhone);

    // After the pool's notification the cells draw green for the three,
    // white for the others.
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(chosen.begin(), chosen.end(), [&](const QString& path) { return statusOf(path) == 1; });
    }));
    for (const QString& path : chosen)
        EXPECT_EQ(indicatorShown(path), QStringLiteral("phone-green")) << path.toStdString();
    for (const QString& path : duets.mid(3) + others.mid(0, 5))
        EXPECT_EQ(indicatorShown(path), QStringLiteral("phone-white")) << path.toStdString();

    // The album tile's indicator sends the rest of the album.
    ASSERT_NO_FATAL_FAILURE(show("Category_MusicAlbum"));
    QVDeviceIndicatorImageView* indicator = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        indicator = albumIndicator(kDuets);
        return indicator && indicator->mapStatus() == 0;
    }));
    QTest::mouseClick(indicator, Qt::LeftButton, {}, indicator->rect().center());
    ASSERT_TRUE(drain());
    QVMusicViewController::waitForBackgroundWork();
    ASSERT_TRUE(drain());
    EXPECT_EQ(localFileIDs().size(), 6);
    ASSERT_TRUE(waitUntil([&] {
        indicator = albumIndicator(kDuets);
        return indicator && indicator->mapStatus() == 1;
    }));

    // Clicked again, it takes the whole album off the phone once the user
    // agrees.
    presenter->answer(songstest::text("DELETE_FILES_FROM_PHONE"), 1);
    QTest::mouseClick(indicator, Qt::LeftButton, {}, indicator->rect().center());
    ASSERT_TRUE(drain());
    QVMusicViewController::waitForBackgroundWork();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(localFileIDs().isEmpty());
    for (const QString& path : onPhone)
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(host.hostPath(path.toStdString())))) << path.toStdString();

    ASSERT_NO_FATAL_FAILURE(show("Category_MusicSong"));
    ASSERT_TRUE(waitUntil([&] {
        return songs()->songCount() == kSongs
               && std::all_of(duets.begin(), duets.end(), [&](const QString& path) { return statusOf(path) == 0; });
    }));
    for (const QString& path : duets)
        EXPECT_EQ(indicatorShown(path), QStringLiteral("phone-white")) << path.toStdString();
}

} // namespace
