#pragma once
// What the icons page's tests share: the routing tests' home (a real media
// store and database, the window's root applying every path through the
// media split) with the 40-file album imported by the library scan, the
// album data built from it, an observer that stands between a data source
// and its grid, and the icons page opened by its view path.
#include "GalleryAlbumFixture.h"
#include "RoutingTestSupport.h"

#include "DCCollectionView.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCMediaFile.h"
#include "QVAlbumIconsCVDataSource.h"
#include "QVCollectionViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVPVIconsViewController.h"
#include "QVPVMediaContent.h"

#include <QLabel>

#include <condition_variable>
#include <mutex>

namespace galleryiconstest {

// Records a data source's reports and hands each on to the grid; a probe
// runs at each report on the reporting thread, after the grid had it.
class ForwardingSpy : public QVCollectionViewDataSourceObserver
{
public:
    QVCollectionViewDataSourceObserver* next = nullptr;
    std::function<void(const char* report, QVCollectionViewDataSource*)> probe;

    void queryStarted(QVCollectionViewDataSource* s) override { report("started", s, &Observer::queryStarted); }
    void queryResultUpdated(QVCollectionViewDataSource* s) override
    {
        report("updated", s, &Observer::queryResultUpdated);
    }
    void queryEnded(QVCollectionViewDataSource* s) override { report("ended", s, &Observer::queryEnded); }
    void queryCanceled(QVCollectionViewDataSource* s) override { report("canceled", s, &Observer::queryCanceled); }

    QStringList reports()
    {
        const std::scoped_lock lock(m_mutex);
        return m_reports;
    }
    bool waitFor(const char* name)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(3),
                                  [&] { return m_reports.contains(QString::fromLatin1(name)); });
    }

private:
    using Observer = QVCollectionViewDataSourceObserver;
    void report(const char* name, QVCollectionViewDataSource* source, void (Observer::*call)(QVCollectionViewDataSource*))
    {
        if (next)
            (next->*call)(source);
        if (probe)
            probe(name, source);
        const std::scoped_lock lock(m_mutex);
        m_reports.append(QString::fromLatin1(name));
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_reports;
};

// The number of posts of one notification, from any thread.
class PostCounter
{
public:
    explicit PostCounter(const char* name)
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(QString::fromLatin1(name),
                                                                   [this](const OBLNotification&) { ++m_posts; });
    }
    ~PostCounter() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    int posts() const { return m_posts.load(); }

private:
    std::atomic<int> m_posts{0};
    OBLNotificationCenter::ObserverId m_id = 0;
};

inline std::shared_ptr<QVPVMediaContent> entryOf(const QVariant& item)
{
    return item.value<std::shared_ptr<QVPVMediaContent>>();
}

inline QString portraitID(const std::shared_ptr<QVPVMediaContent>& entry)
{
    return entry && entry->portrait() ? entry->portrait()->mediaID().value_or(QString()) : QString();
}

} // namespace galleryiconstest

class GalleryIconsTest : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        album = GalleryAlbumFixture::make(homePath() + QStringLiteral("/Pictures/Trip"));
        ASSERT_FALSE(album.albumID.isEmpty());
        QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->initData();
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    }

    void TearDown() override
    {
        if (const auto page = QVPVIconsViewController::centreIconsPage())
            page->viewCtrlWillDisappear();
        split()->setCenterVC(OBLViewController::make<OBLViewController>());
        QVPVIconsViewController::waitForBackgroundWork();
        routingtest::drainMainThread();
        RoutingTest::TearDown();
    }

    QString albumPath(const QString& level2 = {}) const
    {
        QString path = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,4,") + album.albumID;
        if (!level2.isEmpty())
            path += QStringLiteral(",QVVP_L2,") + level2;
        return path;
    }

    // The page the path opens, once its read has ended and the grid shows
    // count icons.
    std::shared_ptr<QVPVIconsViewController> open(const QString& path, qsizetype count)
    {
        EXPECT_TRUE(route(path)) << qPrintable(path);
        auto page = QVPVIconsViewController::centreIconsPage();
        EXPECT_TRUE(page);
        if (!page)
            return nullptr;
        EXPECT_TRUE(routingtest::spinUntil([&] {
            return page->pvIconsCVDataSource() && page->pvIconsCVDataSource()->queryStatus() == 2
                && page->collectionVC()->collectionView()->contentArray().size() == count && !page->isFirstLanch();
        })) << qPrintable(path);
        routingtest::drainMainThread();
        return page;
    }

    static DCCollectionView* grid(const QVPVIconsViewController& page)
    {
        return page.collectionVC() ? page.collectionVC()->collectionView() : nullptr;
    }

    // The grid position of the icon whose shown file has that name.
    static int indexOfName(const QVPVIconsViewController& page, const QString& name)
    {
        const QVariantList shown = grid(page)->contentArray();
        for (int i = 0; i < shown.size(); ++i) {
            const auto entry = galleryiconstest::entryOf(shown.at(i));
            if (entry && entry->portrait() && entry->portrait()->mediaName() == name)
                return i;
        }
        return -1;
    }

    GalleryAlbumFixture::Album album;
};
