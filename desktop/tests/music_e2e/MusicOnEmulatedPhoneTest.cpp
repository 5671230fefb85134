// The music library end to end on the emulated phone: forty songs made by
// lame and tagged by TagLib, imported and scanned into a real library; the
// folder phone attached to a tervane-host, its files going over the phone's
// file service; the music page reached through its view path. The songs
// page sends three songs into a new phone playlist and their indicator
// cells turn green; an album tile's indicator sends the rest of its album,
// and clicked again takes the whole album off the phone.
#include "CustomMenu.h"
#include "DCCollectionView.h"
#include "FolderDevice.h"
#include "MediaFixtures.h"
#include "OBLControlsTestKit.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLViewController.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaOperation.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuButton.h"
#include "PCSongTrasaction.h"
#include "PCSyncDevice.h"
#include "QVArtistsCellViewController.h"
#include "QVCollectionViewController.h"
#include "QVCollectionViewDataSource.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVMainTabBarViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicGroupContent.h"
#include "QVMusicViewController.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVTableView.h"
#include "SongsTestSupport.h"
#include "routing/RoutingTestSupport.h"

#include "TervaneHostRunner.h"
#include "VLResultSet.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <map>

namespace {

using routingtest::drainMainThread;

const QString kPhoneUUID = QStringLiteral("MUSIC-E2E-PHONE");
const QString kDuets = QStringLiteral("Duets \"Live\" à Paris");
constexpr int kSongs = 40;
constexpr int kWaitCap = 120000; // a bound for a hung run, never a timing assumption

template<class Done>
bool waitUntil(Done done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > kWaitCap)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

struct Tags
{
    QString title, artist, album, genre;
};

// The library: an album of six duets by two artists, thirty-three songs of
// three artists on two sides each, and one song without any tag.
std::vector<Tags> libraryTags()
{
    const QStringList artists{QStringLiteral("AC/DC's"), QStringLiteral("ärzte"), QStringLiteral("Ada")};
    std::vector<Tags> tags;
    for (int i = 0; i < 6; ++i) {
        tags.push_back({QStringLiteral("Duet \"%1\" – café").arg(i), i % 2 ? QStringLiteral("Zoë") : QStringLiteral("Édith"),
                        kDuets, QStringLiteral("Chanson")});
    }
    for (int i = 6; i < kSongs - 1; ++i) {
        const QString artist = artists[i % 3];
        tags.push_back({QStringLiteral("Don't \"Stop\" n°%1").arg(i), artist,
                        QStringLiteral("%1 – Side %2").arg(artist).arg(i % 2),
                        i % 2 ? QStringLiteral("Rock") : QStringLiteral("Pop")});
    }
    tags.push_back({});
    return tags;
}

bool writeTags(const QString& path, const Tags& tags)
{
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull() || !file.tag())
        return false;
    const auto utf8 = [](const QString& text) { return TagLib::String(text.toStdString(), TagLib::String::UTF8); };
    file.tag()->setTitle(utf8(tags.title));
    file.tag()->setArtist(utf8(tags.artist));
    file.tag()->setAlbum(utf8(tags.album));
    file.tag()->setGenre(utf8(tags.genre));
    return file.save();
}

class musicOnEmulatedPhone : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        // The window's view is loaded to hold the tab bar: no watching of
        // the real debug bridge.
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        tabBar = OBLViewController::make<QVMainTabBarViewController>();
        tabBar->view();
        mainView->setLeftOrTopVC(tabBar);
        // The media split in the window's centre, as the window holds it:
        // the pool's notifications reach the music page through it.
        mainView->setCenterVC(split());
        ASSERT_TRUE(tabBar->universalDS());
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();

        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<FolderDevice>();
        QString attachFailure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
        device->setServiceRoad(true);
        mount = device->internalStorage()->mountPoint();
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("Host phone"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
        ASSERT_TRUE(database);
        phone->deviceOperation()->setDeviceSyncDatabase(database);
    }

    void TearDown() override
    {
        if (page)
            page->viewCtrlWillDisappear();
        page.reset();
        split()->setCenterVC(OBLViewController::make<OBLViewController>());
        QVMusicViewController::waitForBackgroundWork();
        EXPECT_TRUE(drain());
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        if (device)
            device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
        RoutingTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    // Until the application's task queue is empty and what it queued on
    // the main thread has run.
    static bool drain()
    {
        if (!waitUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }))
            return false;
        drainMainThread();
        return true;
    }

    // The forty songs, made, tagged, imported and scanned.
    void importLibrary()
    {
        const QString folder = homePath() + QStringLiteral("/Music/E2E");
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::vector<Tags> tags = libraryTags();
        for (int i = 0; i < kSongs; ++i) {
            const QString path = folder + QStringLiteral("/track%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(MediaFixtures::makeMp3(path, 1.5)) << i;
            if (!tags[size_t(i)].title.isEmpty()) {
                ASSERT_TRUE(writeTags(path, tags[size_t(i)])) << i;
            }
            titleOfPath.emplace(path, tags[size_t(i)].title);
        }
        ASSERT_TRUE(PCMediaOperation::sharedPCMediaOperation()->importMusicDirectory({folder}));
        ASSERT_TRUE(drain());
    }

    // Shows the grouping through its view path on the music page in the
    // centre of the window; its grid's query ended.
    void show(const char* category)
    {
        if (!page) {
            page = OBLViewController::make<QVMusicViewController>();
            split()->setCenterVC(page);
            mainView->view()->resize(1400, 900);
            mainView->view()->show();
        }
        paths()->resetCurrentViewPath(
            QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil,QVVP_L2,64,%1").arg(QLatin1String(category)), false);
        ASSERT_TRUE(page->setViewPath());
        if (page->currentGroupType() != QVMusicViewController::GroupSongs) {
            ASSERT_TRUE(waitUntil([this] {
                QVCollectionViewController* grid = page->collectionVC();
                return grid && grid->dataSource() && grid->dataSource()->status() == 2;
            }));
            page->collectionVC()->dataSource()->queue()->waitUntilAllOperationsAreFinished();
        }
        drainMainThread();
    }

    QString title() const { return page->groupButn()->text(); }

    std::shared_ptr<QVSongViewController> songs() const { return page->songViewController(); }
    PCMusicContentList listed() const
    {
        return songs()->songCVDataSource()->musicContents().value_or(PCMusicContentList());
    }
    int rowOfPath(const QString& path) const
    {
        const PCMusicContentList list = listed();
        for (int row = 0; row < list.size(); ++row) {
            if (list[row]->musicPath() == path)
                return row;
        }
        return -1;
    }
    qint64 statusOf(const QString& path) const
    {
        const auto song = songs()->songCVDataSource()->songAtRow(rowOfPath(path));
        return song ? song->musicMapStatus() : -1000;
    }

    // What the song's indicator cell draws, scrolled into view: the image
    // whose colour its middle line shows ("" when neither).
    QString indicatorShown(const QString& path) const
    {
        QVTableView* table = songs()->tableView();
        const int column = int(QVSongDataSource::columnIdentifiers.indexOf(QStringLiteral("Indicator")));
        const QModelIndex index = table->model()->index(rowOfPath(path), column);
        table->scrollTo(index);
        QCoreApplication::processEvents();
        const QImage shown = table->viewport()->grab().toImage();
        const QRect cell = table->visualRect(index);
        for (const char* image : {"phone-green", "phone-white"}) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (OBLFlatArtwork::near(shown.pixelColor(x, cell.center().y()),
                                         OBLFlatArtwork::colourOf(QString::fromLatin1(image))))
                    return QString::fromLatin1(image);
            }
        }
        return {};
    }

    // The album tile's on-phone indicator, once the grid shows the tile.
    QVDeviceIndicatorImageView* albumIndicator(const QString& album) const
    {
        DCCollectionView* grid = page->collectionVC()->collectionView();
        for (OBLViewController* controller : grid->visibleViewControllerArray()) {
            auto* cell = qobject_cast<QVArtistsCellViewController*>(controller);
            if (cell && cell->musicContent() && cell->musicContent()->musicAlbum() == album)
                return cell->indicatorImageView();
        }
        return nullptr;
    }

    QStringList localFileIDs()
    {
        QStringList ids;
        auto found = database->executeQuery(QStringLiteral("SELECT localFileID FROM localDevice"));
        while (found && found->next())
            ids.append(found->stringForColumn(QStringLiteral("localFileID")));
        found.close();
        ids.sort();
        return ids;
    }

    OBLFlatArtwork artwork;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device;
    QString mount;
    PCSyncDevicePtr phone;
    PCDeviceSyncDatabasePtr database;
    std::shared_ptr<QVMainTabBarViewController> tabBar;
    std::shared_ptr<QVMusicViewController> page;
    std::map<QString, QString> titleOfPath; // library path -> title tag ("" untagged)
};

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

    // Clicked again, it takes the whole album off the phone.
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
