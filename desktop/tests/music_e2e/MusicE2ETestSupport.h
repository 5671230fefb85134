#pragma once
// What the music tests on the emulated phone share: forty songs made by lame
// and tagged by TagLib, imported and scanned into a real library; the folder
// phone attached to a tervane-host, its files going over the phone's file
// service; the window's media split holding the music page, which is shown
// on a grouping through its view path.
#include "../EventMakingStop.h"
#include "DCCollectionView.h"
#include "FolderDevice.h"
#include "MediaFixtures.h"
#include "OBLControlsTestKit.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLViewController.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaOperation.h"
#include "PCPopupMenuButton.h"
#include "PCSyncDevice.h"
#include "QVArtistsCellViewController.h"
#include "QVCollectionViewController.h"
#include "QVCollectionViewDataSource.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVMainTabBarViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicViewController.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVTableView.h"
#include "routing/RoutingTestSupport.h"

#include "TervaneHostRunner.h"
#include "VLResultSet.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <map>

namespace musice2e {

using routingtest::drainMainThread;

inline const QString kPhoneUUID = QStringLiteral("MUSIC-E2E-PHONE");
inline const QString kDuets = QStringLiteral("Duets \"Live\" à Paris");
constexpr int kSongs = 40;
constexpr int kWaitCap = 120000; // a bound for a hung run, never a timing assumption

template<class Done>
inline bool waitUntil(Done done)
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
inline std::vector<Tags> libraryTags()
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

inline bool writeTags(const QString& path, const Tags& tags)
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

// What a table's indicator cell draws, scrolled into view: the image whose
// colour its middle line shows ("" when neither).
inline QString indicatorShownIn(QVTableView* table, const QModelIndex& index)
{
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

// A drop at a point of a view, as the application delivers it: moves and
// the drop reach only the widget that took the drag's enter, so the drag
// enters and moves first. The operation the drop answers (IgnoreAction:
// refused).
inline Qt::DropAction dropAt(QWidget* viewport, const QMimeData& data, const QPoint& at)
{
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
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
        stopEventMaking();
        RoutingTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    // Until the application's task queue is empty and what it queued on
    // the main thread has run.
    static bool drain()
    {
        // A drop or send is queued once the phone's storage figures it waits
        // for arrive, and a page's send goes once the phone's storages did.
        if (!waitUntil([] {
                return QVMainViewController::sharedQVMainViewController()->storageChecksPending() == 0
                       && PCMediaOperation::sharedPCMediaOperation()->dropsDeciding() == 0
                       && OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0;
            }))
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
        return indicatorShownIn(table, table->model()->index(rowOfPath(path), column));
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

} // namespace musice2e
