#pragma once
// The detail page's fixture: an album folder of 40 files (31 photos drawn
// by Qt, a burst of five, a highlight pair whose video is a real movie with
// the maker table added, a plain video and a slow-motion video) imported by
// the real library scan into the routing tests' home; an album data source
// over those records; the scripted presenter and movie port.
#include "../HighlightVideoWriter.h"
#include "FakeMoviePlayerPort.h"
#include "GalleryAlbumFixture.h"
#include "MediaFixtures.h"
#include "routing/RoutingTestSupport.h"

#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCLibraryFolder.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "PCMediaTask.h"
#include "QVAlbumIconsCVDataSource.h"
#include "QVMediaSelectionCenter.h"
#include "QVPVMediaContent.h"
#include "QVPhotoDetailViewController.h"
#include "QVTimelineIconsCVDataSource.h"
#include "VLPredicate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <mutex>

namespace detailtest {

inline QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

inline QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture of one colour with a mark in its top-left corner, so a turn
// shows where the corner went.
inline QImage drawnPhoto(int seed)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 200, 220));
    QPainter(&image).fillRect(0, 0, 16, 12, Qt::black);
    return image;
}

// The movie at path with the maker table put into its "moov" (the movie
// box the muxer writes last) and the blocks after it, as the phone's camera
// writes a highlight video. Frames are JPEG stills; marker, when given,
// becomes the "_zlt" payload.
inline bool addMakerTable(const QString& path, const QList<QByteArray>& frames, int cover,
                          const QByteArray& marker = {})
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray movie = file.readAll();
    file.close();
    const QByteArray bytes = HighlightVideoWriter::withMakerTable(movie, [&](HighlightVideoWriter& writer) {
        for (qsizetype i = 0; i < frames.size(); ++i)
            writer.frame(quint32(100 + i), frames.at(i));
        if (!frames.isEmpty())
            writer.cover(quint32(100 + cover));
        writer.marker = marker;
    });
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

inline PCMediaFilePtr recordAt(const QString& path)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                               VLPredicate::equal(QStringLiteral("mediaPath"), path));
    return found.size() == 1 ? found.first() : nullptr;
}

inline QString idAt(const QString& path)
{
    const PCMediaFilePtr record = recordAt(path);
    return record ? record->mediaID().value_or(QString()) : QString();
}

// The album's icons from the records of the fixture's files: grouped as the
// icon grid groups them, in file-name order, on the data source's queue.
class AlbumIcons : public QVAlbumIconsCVDataSource
{
public:
    AlbumIcons(QStringList paths, QString albumID) : m_paths(std::move(paths)), m_albumID(std::move(albumID))
    {
        setAlbumUUIDs({m_albumID});
    }
    ~AlbumIcons() override { stopQueries(); }

    void query() override
    {
        runQuery([this] {
            PCGalleryGroupForArray::MediaFiles files;
            QHash<QString, PCMediaFilePtr> byID;
            for (const QString& path : m_paths) {
                if (const PCMediaFilePtr record = recordAt(path)) {
                    files.append(record);
                    byID.insert(record->mediaID().value_or(QString()), record);
                }
            }
            QList<std::shared_ptr<QVPVMediaContent>> entries;
            for (const PCGalleryContentPtr& item : PCGalleryGroupForArray::galleryGroupWithMediaFiles(files)) {
                if (item)
                    entries.append(QVTimelineIconsCVDataSource::entryForItem(*item, byID.value(item->gallaryID()),
                                                                             m_albumID));
            }
            const std::scoped_lock lock(m_mutex);
            m_entries = entries;
            return true;
        });
    }
    QVariantList queryItems() override
    {
        if (!OBLMainThread::isMainThread())
            ++readsOffTheMainThread;
        const std::scoped_lock lock(m_mutex);
        QVariantList items;
        for (const auto& entry : m_entries)
            items.append(QVariant::fromValue(entry));
        return items;
    }
    int queryStatus() override { return status(); }
    void cancelQuery() override { flagQueryCanceled(); }

    // The page reads the list on the main thread only.
    std::atomic<int> readsOffTheMainThread{0};

private:
    const QStringList m_paths;
    const QString m_albumID;
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<QVPVMediaContent>> m_entries;
};

// The media IDs posted with "QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL".
class DetailPosts
{
public:
    DetailPosts()
    {
        m_observer = OBLNotificationCenter::defaultCenter()->addObserver(
            QStringLiteral("QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL"), [this](const OBLNotification& posted) {
                const auto* id = std::any_cast<QString>(&posted.object());
                const std::scoped_lock lock(m_mutex);
                m_ids.append(id ? *id : QString());
            });
    }
    ~DetailPosts() { OBLNotificationCenter::defaultCenter()->removeObserver(m_observer); }
    QStringList ids() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_ids;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_ids;
    OBLNotificationCenter::ObserverId m_observer{};
};

} // namespace detailtest

class galleryDetail : public RoutingTest
{
protected:
    static constexpr int photoCount = 31;

    void SetUp() override
    {
        RoutingTest::SetUp();
        // The page's own changes are no folder changes for these cases.
        PCMediaMonitor::sharedPCMediaMonitor()->setFolderRefresher([](const PCUpdatedWatchFolders&) {});
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
        album = homePath() + QStringLiteral("/Pictures/Trip");
        ASSERT_TRUE(QDir().mkpath(album));
        for (int i = 0; i < photoCount; ++i)
            put(QStringLiteral("a_photo_%1.jpg").arg(i, 2, 10, QLatin1Char('0')), drawnPhoto(i));
        for (int shot = 1; shot <= 5; ++shot)
            put(QStringLiteral("IMAG0001_BURST00%1%2.jpg")
                    .arg(shot)
                    .arg(shot == 1 ? QStringLiteral("_COVER") : QString()),
                drawnPhoto(100 + shot));
        put(QStringLiteral("QUOVA_0001.jpg"), drawnPhoto(200));
        highlightVideo = file(QStringLiteral("QUOVA_0001.mp4"));
        ASSERT_TRUE(MediaFixtures::makeVideo(highlightVideo, 64, 48, 10));
        ASSERT_TRUE(detailtest::addMakerTable(
            highlightVideo, {jpeg(300), jpeg(301), jpeg(302)}, 1));
        const QString plain = file(QStringLiteral("z_clip.mp4"));
        ASSERT_TRUE(MediaFixtures::makeVideo(plain, 64, 48, 10));
        const QString slowMotion = file(QStringLiteral("z_slow.mp4"));
        ASSERT_TRUE(MediaFixtures::makeVideo(slowMotion, 64, 48, 10));
        ASSERT_TRUE(detailtest::addMakerTable(slowMotion, {}, 0, QByteArray("\0\0\0\x0cslmt", 8)));
        albumFiles.append(highlightVideo);
        albumFiles.append(plain);
        albumFiles.append(slowMotion);
        ASSERT_EQ(albumFiles.size(), 40);

        {
            OBLOperationQueue queue(QStringLiteral("detail fixture scan"));
            queue.addOperation(std::make_shared<PCImportMediaTask>(
                PCLibraryFolderList{PCLibraryFolder::createLibraryFolder(album, 2, 1)}));
            queue.waitUntilAllOperationsAreFinished();
        }
        OBLMainThread::runPending();
        for (const QString& path : std::as_const(albumFiles))
            ASSERT_TRUE(detailtest::recordAt(path)) << path.toStdString();
        // The folder's library album: the split view, following the paths
        // the page writes, opens its pages over it.
        albumID = GalleryAlbumFixture::albumIDOfFolder(album);
        ASSERT_FALSE(albumID.isEmpty());
    }

    void TearDown() override
    {
        if (page) {
            page->viewCtrlWillDisappear();
            page.reset();
        }
        routingtest::drainMainThread();
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        RoutingTest::TearDown();
    }

    QString file(const QString& name) const { return album + u'/' + name; }
    QString burstShot(int shot) const
    {
        return file(
            QStringLiteral("IMAG0001_BURST00%1%2.jpg").arg(shot).arg(shot == 1 ? QStringLiteral("_COVER") : QString()));
    }
    static QImage drawnPhoto(int seed) { return detailtest::drawnPhoto(seed); }
    static QByteArray jpeg(int seed) { return detailtest::jpegOf(drawnPhoto(seed)); }
    void put(const QString& name, const QImage& image)
    {
        ASSERT_TRUE(image.save(file(name), "JPEG", 95));
        albumFiles.append(file(name));
    }

    // The page as the split view makes it, over the album, showing the
    // entry whose portrait is the file at path; its list built.
    void open(const QString& path, const QString& itemKey = QStringLiteral("512"))
    {
        dataSource = std::make_shared<detailtest::AlbumIcons>(albumFiles, albumID);
        // The entry as the routing builds it: the group of the file when it
        // has one, its portrait the group's own file.
        auto entry = std::make_shared<QVPVMediaContent>();
        const QString mediaID = detailtest::idAt(path);
        QString portraitID = mediaID;
        if (const auto group = PCMediaOperation::sharedPCMediaOperation()->fetchGalleryContentWithID(mediaID)) {
            const bool burst = group->burstFiles().has_value();
            entry->setType(burst ? QVPVMediaContent::BurstGroup : QVPVMediaContent::HighlightVideoGroup);
            for (const PCGalleryContentPtr& member :
                 (burst ? group->burstFiles() : group->quovaFiles()).value_or(PCGalleryContentList()))
                entry->contentUUIDsAry().append(member->gallaryID());
            portraitID = group->gallaryID();
        } else {
            entry->contentUUIDsAry().append(mediaID);
        }
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const QList<PCMediaFilePtr> portrait = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
            VLPredicate::equal(QStringLiteral("mediaID"), portraitID));
        ASSERT_EQ(portrait.size(), 1);
        entry->setPortrait(portrait.first());
        // The path as the split view saw it, without a page of its own.
        paths()->resetCurrentViewPath(
            QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,%1,%2,%3").arg(albumID, itemKey, detailtest::idAt(path)), false);
        page = OBLViewController::make<QVPhotoDetailViewController>(dataSource, entry);
        page->view()->resize(640, 480);
        page->view()->show();
        ASSERT_TRUE(routingtest::spinUntil([&] { return !page->mediaContentAry().isEmpty(); }));
        routingtest::drainMainThread();
    }

    // The list's entry of that portrait.
    qsizetype indexOf(const QString& path) const
    {
        const QString id = detailtest::idAt(path);
        const auto list = page->mediaContentAry();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const auto portrait = list.at(i)->portrait();
            if (portrait && portrait->mediaID().value_or(QString()) == id)
                return i;
        }
        return -1;
    }

    QString album;
    QString albumID;
    QString highlightVideo;
    QStringList albumFiles;
    std::shared_ptr<detailtest::AlbumIcons> dataSource;
    std::shared_ptr<QVPhotoDetailViewController> page;
};
