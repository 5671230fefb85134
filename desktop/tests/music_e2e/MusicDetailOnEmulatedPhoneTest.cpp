// The music detail page end to end on the emulated phone: an album opened
// from its tile through the view path, its row indicator sending the whole
// album over the phone's file service, its row and songs turning green once
// the state pool has told the page; a library playlist sent to the phone by
// name from its row, shown on the phone song by song, and a song taken out
// of the phone's copy of it turning white.
#include "MusicE2ETestSupport.h"

#include "DevicePlaylist.h"
#include "PCDeviceMgr.h"
#include "PCDeviceMusic.h"
#include "PCMapPool.h"
#include "PCMusicPlaylist.h"
#include "PCMediaFile.h"
#include "PCPlaylistCollection.h"
#include "QVMusicDetailCVDataSource.h"
#include "QVMusicDetailCellViewController.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicGroupContent.h"
#include "QVMusicListTVDataSource.h"
#include "SongsTestSupport.h"

#include <QLabel>
#include <QTest>

namespace {

using namespace musice2e;

class musicDetailOnEmulatedPhone : public musicOnEmulatedPhone
{
protected:
    static std::shared_ptr<QVMusicDetailViewController> detail()
    {
        return std::dynamic_pointer_cast<QVMusicDetailViewController>(split()->centerVC());
    }

    static QVMusicDetailCellViewController* firstRow()
    {
        const auto page = detail();
        return page ? page->cellAtRow(0) : nullptr;
    }

    // The detail page is the centre, its rows' query has ended and its one
    // row's table lists every song of the group.
    static QVMusicDetailCellViewController* loadedRow(int songs)
    {
        QVMusicDetailCellViewController* row = nullptr;
        const bool loaded = waitUntil([&] {
            const auto page = detail();
            if (!page || !page->musicDetailCVDataSource() || page->musicDetailCVDataSource()->status() != 2
                || page->isFirstShow())
                return false;
            row = page->cellAtRow(0);
            return row && row->mlTVDataSource() && row->mlTVDataSource()->status() == 2
                   && row->songsArr().size() == songs && row->tableView()->model()->rowCount() == songs;
        });
        return loaded ? row : nullptr;
    }

    // A double click on the grouping's tile of the group, as the user opens
    // its detail page.
    void doubleClickTile(const char* category, const QString& uuid)
    {
        ASSERT_NO_FATAL_FAILURE(show(category));
        DCCollectionView* grid = page->collectionVC()->collectionView();
        QVArtistsCellViewController* tile = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (OBLViewController* controller : grid->visibleViewControllerArray()) {
                auto* cell = qobject_cast<QVArtistsCellViewController*>(controller);
                if (cell && cell->musicContent() && cell->musicContent()->uuid() == uuid)
                    tile = cell;
            }
            return tile != nullptr;
        }));
        const QPoint at = tile->view()->mapTo(grid->viewport(), tile->view()->rect().center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    // What the row's indicator draws: the image whose colour its middle
    // shows ("" when neither).
    static QString rowIndicatorShown(QVMusicDetailCellViewController* row)
    {
        QVDeviceIndicatorImageView* indicator = row->indicatorImageView();
        const QImage shown = indicator->grab().toImage();
        for (const char* image : {"phone-green", "phone-white"}) {
            for (int x = 0; x < shown.width(); ++x) {
                if (OBLFlatArtwork::near(shown.pixelColor(x, shown.height() / 2),
                                         OBLFlatArtwork::colourOf(QString::fromLatin1(image))))
                    return QString::fromLatin1(image);
            }
        }
        return {};
    }

    // What each song's "Indicator" cell of the row's table draws, by song ID.
    static std::map<QString, QString> songIndicatorsShown(QVMusicDetailCellViewController* row)
    {
        QVTableView* table = row->tableView();
        const int column = int(QVMusicListTVDataSource::columnIdentifiers.indexOf(QStringLiteral("Indicator")));
        std::map<QString, QString> shown;
        const PCMusicContentList songs = row->songsArr();
        for (int index = 0; index < songs.size(); ++index)
            shown[songs[index]->musicUUID()] = indicatorShownIn(table, table->model()->index(index, column));
        return shown;
    }

    // The row's indicator and every song of its table hold these statuses.
    static bool statusesAre(QVMusicDetailCellViewController* row, qint64 rowStatus,
                            const std::map<QString, int>& songStatuses)
    {
        if (!row || row->indicatorImageView()->mapStatus() != rowStatus)
            return false;
        const PCMusicContentList songs = row->songsArr();
        return songs.size() == qsizetype(songStatuses.size())
               && std::all_of(songs.begin(), songs.end(), [&](const PCMusicContentPtr& song) {
                      const auto wanted = songStatuses.find(song->musicUUID());
                      return wanted != songStatuses.end() && song->musicMapStatus() == wanted->second;
                  });
    }

    static std::map<QString, QString> imagesOf(const std::map<QString, int>& statuses)
    {
        std::map<QString, QString> images;
        for (const auto& [id, status] : statuses)
            images[id] = status == 1 ? QStringLiteral("phone-green") : QStringLiteral("phone-white");
        return images;
    }
};

TEST_F(musicDetailOnEmulatedPhone, anAlbumSentFromItsRowAndAPlaylistSentByNameShowOnThePhoneSongBySong)
{
    ASSERT_NO_FATAL_FAILURE(importLibrary());
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus();
    PCPlaylistCollection::sharedPCPlaylistCollection();

    // The songs' IDs, as the songs page lists them.
    ASSERT_NO_FATAL_FAILURE(show("Category_MusicSong"));
    ASSERT_TRUE(waitUntil([&] { return songs()->songCount() == kSongs && !songs()->isFirstShow(); }));
    std::map<QString, QString> ids; // path -> ID
    for (const PCMusicContentPtr& song : listed())
        ids[song->musicPath()] = song->musicUUID();
    ASSERT_EQ(ids.size(), size_t(kSongs));
    QStringList duetIDs, otherIDs;
    for (const auto& [path, songTitle] : titleOfPath)
        (songTitle.startsWith(QLatin1String("Duet")) ? duetIDs : otherIDs).append(ids.at(path));
    duetIDs.sort();
    ASSERT_EQ(duetIDs.size(), 6);

    // The album's tile opens its detail page: one row of its six songs, none
    // on the phone.
    ASSERT_NO_FATAL_FAILURE(doubleClickTile("Category_MusicAlbum", kDuets));
    QVMusicDetailCellViewController* row = loadedRow(6);
    ASSERT_TRUE(row);
    EXPECT_EQ(detail()->nameField()->text(), kDuets);
    EXPECT_EQ(detail()->musicContent()->groupType(), int(QVMusicGroupContent::TypeAlbum));
    std::map<QString, int> expected;
    for (const QString& id : duetIDs)
        expected[id] = 0;
    ASSERT_TRUE(waitUntil([&] { return statusesAre(row = firstRow(), 0, expected); }));

    // Its row indicator sends the album: the files below mobile/music on the
    // phone root, a localDevice row each.
    QVDeviceIndicatorImageView* indicator = row->indicatorImageView();
    QTest::mouseClick(indicator, Qt::LeftButton, {}, indicator->rect().center());
    // The row's songs are gathered once the phone's storages arrived.
    ASSERT_TRUE(drain());
    detail()->backgroundQueue().waitUntilAllOperationsAreFinished();
    ASSERT_TRUE(drain());
    EXPECT_EQ(localFileIDs(), duetIDs);
    for (const QString& id : duetIDs) {
        const QString devicePath = database->fetchDeviceFilePathWithLocalFileID(id);
        EXPECT_TRUE(devicePath.startsWith(mount + QStringLiteral("/mobile/music/"))) << devicePath.toStdString();
        EXPECT_TRUE(QFileInfo(QString::fromStdString(host.hostPath(devicePath.toStdString()))).isFile())
            << devicePath.toStdString();
    }

    // After the pool's notification the row and its songs show on the phone.
    for (auto& song : expected)
        song.second = 1;
    ASSERT_TRUE(waitUntil([&] { return statusesAre(row = firstRow(), 1, expected); }));
    EXPECT_EQ(rowIndicatorShown(row), QStringLiteral("phone-green"));
    EXPECT_EQ(songIndicatorsShown(row), imagesOf(expected));

    // A library playlist of four other songs, made as the user makes one:
    // named in the dialog, the songs added.
    const QString name = QStringLiteral("Night Drive");
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), songstest::typing(name));
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const std::shared_ptr<PCMusicPlaylist> made = operation->createPlaylistInPC();
    ASSERT_TRUE(made && !made->playlistID().isEmpty());
    const QString playlistID = made->playlistID();
    const QStringList members = otherIDs.mid(0, 4);
    QVariantList added;
    for (const QString& id : members)
        added.append(QVariantMap{{QStringLiteral("PC_Media_ID"), id}});
    presenter->answer(songstest::text("ADDSTOPLATLIST_RESULT")
                          .replace(QLatin1String("[NUMBER]"), QStringLiteral("4"))
                          .replace(QLatin1String("[PLAYLISTNAME]"), name),
                      1);
    operation->addMusicToNewPlaylist(added, playlistID);
    ASSERT_TRUE(drain());
    ASSERT_EQ(PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(playlistID), members);

    // Its detail page, through the view path a playlist tile takes: no song
    // on the phone. Its row's indicator sends the playlist by its name.
    paths()->resetViewPathForLevel1forKeys({QStringLiteral("1"), QStringLiteral("8")},
                                           {QStringLiteral("nil"), playlistID}, nullptr);
    row = loadedRow(int(members.size()));
    ASSERT_TRUE(row);
    EXPECT_EQ(detail()->nameField()->text(), QVMusicDetailViewController::playlistSummary(playlistID));
    expected.clear();
    for (const QString& id : members)
        expected[id] = 0;
    ASSERT_TRUE(waitUntil([&] { return statusesAre(row = firstRow(), 0, expected); }));
    indicator = row->indicatorImageView();
    QTest::mouseClick(indicator, Qt::LeftButton, {}, indicator->rect().center());
    // The row's songs are gathered once the phone's storages arrived.
    ASSERT_TRUE(drain());
    detail()->backgroundQueue().waitUntilAllOperationsAreFinished();
    ASSERT_TRUE(drain());
    auto recorded = database->executeQuery(QStringLiteral("SELECT playlistName FROM devicePlaylist WHERE id = ?"),
                                           {playlistID});
    ASSERT_TRUE(recorded && recorded->next());
    EXPECT_EQ(recorded->stringForColumn(QStringLiteral("playlistName")), name);
    recorded.close();
    const auto playlists = device->getDevicePlaylists();
    ASSERT_TRUE(playlists);
    DevicePlaylistPtr copy;
    for (const DevicePlaylistPtr& playlist : *playlists)
        copy = playlist->playlistName() == name ? playlist : copy;
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->musics().size(), members.size());

    // After the pool's notification every song shows on the phone.
    for (auto& song : expected)
        song.second = 1;
    ASSERT_TRUE(waitUntil([&] { return statusesAre(row = firstRow(), 1, expected); }));
    EXPECT_EQ(rowIndicatorShown(row), QStringLiteral("phone-green"));
    EXPECT_EQ(songIndicatorsShown(row), imagesOf(expected));

    // The phone's copy loses a song (its file stays on the phone); once the
    // product reads the phone's playlists again and the pool refreshes, that
    // song alone shows 0, and the row with it.
    const QString takenOut = members.at(1);
    const QString takenPath = database->fetchDeviceFilePathWithLocalFileID(takenOut);
    QList<PCDeviceMusicPtr> kept;
    for (const PCDeviceMusicPtr& music : copy->musics()) {
        if (PCMediaFile::pathKey(music->deviceMediaPath()) != PCMediaFile::pathKey(takenPath))
            kept.append(music);
    }
    ASSERT_EQ(kept.size(), members.size() - 1);
    copy->setMusics(kept);
    OBLError error;
    ASSERT_TRUE(device->writeDevicePlaylist(copy, &error)) << error.localizedDescription().toStdString();
    phone->device()->devicePlaylists(true);
    PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus();
    expected[takenOut] = 0;
    ASSERT_TRUE(waitUntil([&] { return statusesAre(row = firstRow(), 0, expected); }));
    EXPECT_EQ(rowIndicatorShown(row), QStringLiteral("phone-white"));
    EXPECT_EQ(songIndicatorsShown(row), imagesOf(expected));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(host.hostPath(takenPath.toStdString()))).isFile());

    // Opened afresh (the album first, then the playlist again), its table
    // loads with the same statuses.
    paths()->resetViewPathForLevel1forKeys({QStringLiteral("1"), QStringLiteral("262144")},
                                           {QStringLiteral("nil"), kDuets}, nullptr);
    ASSERT_TRUE(loadedRow(6));
    paths()->resetViewPathForLevel1forKeys({QStringLiteral("1"), QStringLiteral("8")},
                                           {QStringLiteral("nil"), playlistID}, nullptr);
    ASSERT_TRUE(loadedRow(int(members.size())));
    ASSERT_TRUE(waitUntil([&] { return statusesAre(row = firstRow(), 0, expected); }));
    EXPECT_EQ(songIndicatorsShown(row), imagesOf(expected));
}

} // namespace
