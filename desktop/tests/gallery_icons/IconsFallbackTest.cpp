// When the icons page shows nothing, and when its album or event has gone:
// the empty label, the album's media refresh posted once per data source,
// the fallback to the gallery, and album data still being built taken as
// unknown.
#include "GalleryIconsTestSupport.h"

#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLManualEvent.h"
#include "OBLSingleton.h"

#include <QFile>

#include <thread>

#include <gtest/gtest.h>

using namespace galleryiconstest;

namespace {

// The album data of an album that lists nothing, until it is gone; its lists
// are built from the library when asked.
class EmptyAlbumNavigation : public QVNaviGalleryDataManager
{
public:
    std::atomic<bool> present{true};
    std::optional<QStringList> fetchPhotoAlbumsForKeys(const QStringList& keys, const QStringList& values) override
    {
        if (values.contains(QStringLiteral("EMPTY")))
            return present ? std::optional<QStringList>(QStringList{QStringLiteral("EMPTY")}) : std::nullopt;
        return QVNaviGalleryDataManager::fetchPhotoAlbumsForKeys(keys, values);
    }
    QString albumNameForKeys(const QStringList& keys, const QStringList& values) override
    {
        return values.contains(QStringLiteral("EMPTY")) ? QStringLiteral("Empty")
                                                        : QVNaviGalleryDataManager::albumNameForKeys(keys, values);
    }
};

class TableEventManager : public OBLEventManager
{
public:
    QHash<QString, std::shared_ptr<OBLEvent>> events;
    std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const override { return events.value(uuid); }
};

OBLNotification notice(const char* name)
{
    return OBLNotification::make(QString::fromLatin1(name), std::any());
}

bool labelShown(const QVPVIconsViewController& page)
{
    const QWidget* grid = page.collectionVC() ? page.collectionVC()->view() : nullptr;
    return !page.noItemLabel()->isHidden() && (!grid || grid->parentWidget() != page.mediaContentView());
}

} // namespace

class IconsFallbackTest : public GalleryIconsTest
{
protected:
    void TearDown() override
    {
        GalleryIconsTest::TearDown();
        OBLSingleton<QVNaviGalleryDataManager>::reset();
        OBLSingleton<OBLEventManager>::reset();
    }

    // Waits for the end of the page's current read, its main-thread work
    // done.
    void settle(const QVPVIconsViewController& page)
    {
        ASSERT_TRUE(routingtest::spinUntil([&] { return page.pvIconsCVDataSource()->queryStatus() == 2; }));
        page.pvIconsCVDataSource()->queue()->waitUntilAllOperationsAreFinished();
        routingtest::drainMainThread();
    }
};

TEST_F(IconsFallbackTest, anEmptyResultShowsTheLabelUnlessAnAlbumShowsAllWithoutSearch)
{
    PostCounter refreshes("PC_NOTIFICATION_MEDIAREFRESHED");
    // An album of one video: empty under the photo filter.
    const QString clips = homePath() + QStringLiteral("/Pictures/Clips");
    ASSERT_TRUE(QDir().mkpath(clips));
    ASSERT_TRUE(QFile::copy(album.folder + QStringLiteral("/video.mp4"), clips + QStringLiteral("/clip.mp4")));
    GalleryAlbumFixture::importFolder(clips);
    const QString clipsID = GalleryAlbumFixture::albumIDOfFolder(clips);
    ASSERT_FALSE(clipsID.isEmpty());
    QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->initData();

    auto page = open(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,4,%1,QVVP_L2,1024,Filter_Photo").arg(clipsID), 0);
    ASSERT_TRUE(page);
    EXPECT_TRUE(labelShown(*page));
    EXPECT_EQ(page->noItemLabel()->text(), page->noItemLabel()->toolTip());
    EXPECT_TRUE(page->nameLabel()->text().endsWith(QStringLiteral(" (0)")));

    // A search that matches nothing: the label too, nothing posted.
    page = open(albumPath(), 35);
    ASSERT_TRUE(page);
    EXPECT_FALSE(labelShown(*page));
    ASSERT_TRUE(page->search(QStringLiteral("zzz")));
    settle(*page);
    EXPECT_TRUE(labelShown(*page));
    EXPECT_EQ(refreshes.posts(), 0);
    ASSERT_TRUE(page->cancelSearch());
    ASSERT_TRUE(routingtest::spinUntil([&] { return grid(*page)->contentArray().size() == 35; }));
    settle(*page);
    EXPECT_FALSE(labelShown(*page));
}

TEST_F(IconsFallbackTest, anEmptiedAlbumFallsBackWithoutASecondMediaRefresh)
{
    auto albums = std::make_shared<EmptyAlbumNavigation>();
    albums->initData();
    OBLSingleton<QVNaviGalleryDataManager>::replace(albums);
    paths()->setCategoryForGallery(QStringLiteral("Category_GalleryAlbum"));
    PostCounter refreshes("PC_NOTIFICATION_MEDIAREFRESHED");

    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,4,EMPTY")));
    auto page = QVPVIconsViewController::centreIconsPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(routingtest::spinUntil([&] { return refreshes.posts() == 1; }));
    settle(*page);
    // The album is still listed: the page stays, and the refresh's hook reads
    // it again, which posts nothing more and now shows the label.
    EXPECT_EQ(paths()->currentViewPath(), QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,4,EMPTY"));
    page->notifyMediaRefreshed(notice("PC_NOTIFICATION_MEDIAREFRESHED"));
    ASSERT_TRUE(routingtest::spinUntil([&] { return labelShown(*page); }));
    settle(*page);
    EXPECT_EQ(refreshes.posts(), 1);

    // Album data being rebuilt knows nothing yet: not gone.
    auto unbuilt = std::make_shared<EmptyAlbumNavigation>();
    unbuilt->present = false;
    OBLSingleton<QVNaviGalleryDataManager>::replace(unbuilt);
    EXPECT_FALSE(page->shouldUnDo());
    routingtest::drainMainThread();
    EXPECT_EQ(paths()->currentViewPath(), QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,4,EMPTY"));

    // The rebuilt album data lists it no more: back to the gallery.
    OBLSingleton<QVNaviGalleryDataManager>::replace(albums);
    albums->present = false;
    page->notifyNaviMediaRefreshed(notice("QV_NOTIFICATION_NAVI_MEDIAREFRESHED"));
    page.reset();
    ASSERT_TRUE(routingtest::spinUntil([&] {
        return paths()->currentViewPath() == QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,64,Category_GalleryAlbum");
    })) << qPrintable(paths()->currentViewPath());
    routingtest::drainMainThread();
    EXPECT_EQ(refreshes.posts(), 1);
}

TEST_F(IconsFallbackTest, aDeletedEventFallsBackToTheGalleryInItsCategory)
{
    auto events = std::make_shared<TableEventManager>();
    const QDateTime date(QDate(2026, 3, 7), QTime(12, 0));
    events->events.insert(QStringLiteral("EV"), OBLEvent::initByUUID<OBLManualEvent>(QStringLiteral("EV"), 0,
                                                                                      QStringLiteral("Rome"), 0, date,
                                                                                      date, {}));
    OBLSingleton<OBLEventManager>::replace(events);
    paths()->setCategoryForGallery(QStringLiteral("Category_GalleryTimeline"));
    PostCounter refreshes("PC_NOTIFICATION_MEDIAREFRESHED");

    auto page = open(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,32768,EV"), 0);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isEventPage());
    // An empty event shows the label; only albums post the refresh.
    EXPECT_TRUE(labelShown(*page));
    EXPECT_EQ(refreshes.posts(), 0);

    events->events.clear();
    page->notifyMediaRefreshed(notice("PC_NOTIFICATION_MEDIAREFRESHED"));
    page.reset();
    ASSERT_TRUE(routingtest::spinUntil([&] {
        return paths()->currentViewPath()
            == QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,64,Category_GalleryTimeline");
    })) << qPrintable(paths()->currentViewPath());
}

TEST_F(IconsFallbackTest, anAlbumOpenedWhileTheAlbumDataIsRebuiltIsShownNotDropped)
{
    const auto albums = QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager();
    // The build waits for the media database, which another thread holds a
    // while: the page is asked for before the album data is back. How long
    // the hold lasts changes nothing but the wait.
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        database->beginTransaction();
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        database->commit();
    });
    while (!holding)
        std::this_thread::yield();
    // What the album's media refresh does first: the lists go, a build is
    // queued.
    albums->mediaRefreshed({});
    const bool shown = route(albumPath());
    holder.join();
    ASSERT_TRUE(shown);
    const auto page = QVPVIconsViewController::centreIconsPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->name(), QStringLiteral("Trip"));
    routingtest::drainMainThread();
    EXPECT_EQ(paths()->currentViewPath(), albumPath());
}
