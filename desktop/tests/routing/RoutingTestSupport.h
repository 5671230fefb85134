#pragma once
// What the routing tests share: a home of their own with the real media
// store and media database, the main view controller replaced by one that
// applies every path through the media split (as the window does), a
// thumbnail cache that counts cancelled loads, and library records made
// straight in the store.
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "QVMainViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVNaviGalleryDataManager.h"
#include "QVThumbnailCache.h"
#include "QVViewPathMgr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace routingtest {

// The window's root as far as view paths go: each path it is asked to show
// goes to the media split, and is recorded.
class SplitMainViewController : public QVMainViewController
{
public:
    QStringList applied;

    bool setViewPath() override
    {
        applied.append(QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath());
        return QVMediaSplitViewController::sharedQVMediaSplitViewController()->setViewPath();
    }
};

class CountingThumbnailCache : public QVThumbnailCache
{
public:
    std::atomic<int> terminations{0};
    std::atomic<int> cancellations{0};
    void terminateLoadThumbnailOperations() override { ++terminations; }
    void cancelLoadThumbnailOperations() override { ++cancellations; }
};

inline bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

// Runs what was queued on the main thread before this call (view-path
// corrections among it), and what that queued in turn.
inline void drainMainThread()
{
    for (int round = 0; round < 3; ++round) {
        bool reached = false;
        OBLMainThread::async([&reached] { reached = true; });
        EXPECT_TRUE(spinUntil([&reached] { return reached; }));
    }
}

const QString musicTrack = QStringLiteral("object.item.audioItem.musicTrack");

struct Record
{
    QString id;
    QString path;
    QString mediaClass = musicTrack;
    int mediaType = 1;
    QString artist;
    QString album;
    QString genre;
    double durationMs = 0;
};

inline void addRecords(const QList<Record>& records)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const Record& record : records) {
        PCMediaFields fields;
        fields.mediaID = record.id;
        fields.mediaName = record.path.isEmpty() ? record.id : record.path.section(u'/', -1);
        fields.mediaPath = record.path.isEmpty() ? QStringLiteral("/music/%1.mp3").arg(record.id) : record.path;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaClass = record.mediaClass;
        fields.mediaType = record.mediaType;
        if (!record.artist.isNull())
            fields.mediaArtist = record.artist;
        if (!record.album.isNull())
            fields.mediaAlbum = record.album;
        if (!record.genre.isNull())
            fields.mediaGenre = record.genre;
        fields.mediaDuration = record.durationMs;
        fields.mediaDate = QDateTime(QDate(2026, 3, 14), QTime(9, 26), Qt::UTC);
        ASSERT_TRUE(store->insertNewObject(fields)) << record.id.toStdString();
    }
    ASSERT_TRUE(store->save(nullptr, nullptr));
}

inline Record photo(const QString& id, const QString& path = {})
{
    Record record;
    record.id = id;
    record.path = path.isEmpty() ? QStringLiteral("/pictures/%1.jpg").arg(id) : path;
    record.mediaClass = QStringLiteral("object.item.imageItem.photo");
    record.mediaType = 2;
    return record;
}

inline Record video(const QString& id, const QString& path)
{
    Record record;
    record.id = id;
    record.path = path;
    record.mediaClass = QStringLiteral("object.item.videoItem");
    record.mediaType = 0;
    return record;
}

inline Record song(const QString& id, const QString& artist, const QString& album, const QString& genre,
                   double durationMs = 1000)
{
    Record record;
    record.id = id;
    record.artist = artist;
    record.album = album;
    record.genre = genre;
    record.durationMs = durationMs;
    return record;
}

} // namespace routingtest

class RoutingTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        mainView = OBLViewController::make<routingtest::SplitMainViewController>();
        OBLSingleton<QVMainViewController>::replace(mainView);
        thumbnails = std::make_shared<routingtest::CountingThumbnailCache>();
        OBLSingleton<QVThumbnailCache>::replace(thumbnails);
        ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->isStoreOpen());
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->isOpen());
        // The album data is built as the left column builds it when it
        // loads: album paths resolve only once it is.
        QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->initData();
    }

    void TearDown() override
    {
        // Thumbnails still being made or written go before the home that
        // holds their cache folder. The cache's own wait, not the counting
        // stand-in's: a load that ends after the writes were waited for
        // writes its thumbnail into a home already removed.
        if (thumbnails) {
            thumbnails->QVThumbnailCache::terminateLoadThumbnailOperations();
            thumbnails->waitForWrites();
        }
        OBLHomeTest::TearDown();
    }

    static std::shared_ptr<QVMediaSplitViewController> split()
    {
        return QVMediaSplitViewController::sharedQVMediaSplitViewController();
    }
    static std::shared_ptr<QVViewPathMgr> paths() { return QVViewPathMgr::sharedQVViewPathMgr(); }

    // Installs the path (not recorded for undo) and applies it to the split.
    static bool route(const QString& path)
    {
        paths()->resetCurrentViewPath(path, false);
        EXPECT_EQ(paths()->currentViewPath(), path);
        return split()->setViewPath();
    }

    static QString centreClass()
    {
        const auto centre = split()->centerVC();
        return centre ? QString::fromLatin1(centre->metaObject()->className()) : QString();
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<routingtest::SplitMainViewController> mainView;
    std::shared_ptr<routingtest::CountingThumbnailCache> thumbnails;
};
