#pragma once
// An album of 40 files in a library folder of the test's home, imported by
// the library's own scan: 31 photos drawn here, a burst of five shots
// ("IMAG0100_BURST001_COVER.jpg" and four more), a highlight capture (its
// still "QUOVA_0001.jpg" and its video "QUOVA_0001.mp4", a one-second clip
// given the maker table of HighlightVideoWriter), a video
// ("video.mp4") and a slow-motion video ("slowmo.mp4", marked so in the
// store). The grid shows it as 35 icons.
//
// Needs the test's home with the media store and database open (as the
// routing tests' home has them); links the media fixtures.
#include "HighlightVideoWriter.h"
#include "MediaFixtures.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "PCCoreDataMgr.h"
#include "PCLibraryFolder.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaTask.h"
#include "PCPhotoAlbum.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>

namespace GalleryAlbumFixture {

constexpr int photoCount = 31;
constexpr int burstCount = 5;
constexpr int fileCount = 40;
constexpr int iconCount = 35;

struct Album
{
    QString folder;
    QString albumID;
    // Every file's media ID, by file name.
    QHash<QString, QString> ids;
    QStringList burstNames() const
    {
        QStringList names{QStringLiteral("IMAG0100_BURST001_COVER.jpg")};
        for (int shot = 2; shot <= burstCount; ++shot)
            names.append(QStringLiteral("IMAG0100_BURST%1.jpg").arg(shot, 3, 10, QLatin1Char('0')));
        return names;
    }
    QString id(const char* name) const { return ids.value(QString::fromLatin1(name)); }
};

inline QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A picture of its own for each number: a colour and the number drawn.
inline bool drawPhoto(const QString& path, int number)
{
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((number * 37) % 360, 200, 220));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    return image.save(path, "JPEG");
}

// A 1-s clip of ten frames, made in this process: a program started by
// the test would fork a process the thread sanitizer cannot follow.
inline bool videoClip(const QString& path)
{
    return MediaFixtures::makeVideo(path, 64, 48, 10);
}

inline bool highlightClip(const QString& path)
{
    if (!videoClip(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray movie = file.readAll();
    file.close();
    QImage still(32, 24, QImage::Format_RGB32);
    still.fill(Qt::darkCyan);
    const QByteArray frame = jpegOf(still);
    const QByteArray highlight = HighlightVideoWriter::withMakerTable(movie, [&frame](HighlightVideoWriter& writer) {
        writer.frame(0, frame);
        writer.frame(1, frame);
        writer.cover(1);
    });
    if (highlight.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(highlight) == highlight.size();
}

// The library scan's import of a gallery folder, as the import settings
// start it; its main-thread work delivered.
inline void importFolder(const QString& folder)
{
    // The scan would hand changes the case makes later to the folder
    // monitor's own refresh; the cases read the library themselves.
    PCMediaMonitor::sharedPCMediaMonitor()->setFolderRefresher([](const PCUpdatedWatchFolders&) {});
    PCMediaDatabase::sharedPCMediaDatabase()->updateDBVersion20300000();
    {
        OBLOperationQueue queue(QStringLiteral("gallery album fixture"));
        queue.addOperation(std::make_shared<PCImportMediaTask>(
            PCLibraryFolderList{PCLibraryFolder::createLibraryFolder(folder, 2, 1)}));
        queue.waitUntilAllOperationsAreFinished();
    }
    OBLMainThread::runPending();
    QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
}

// The library album of a folder; empty when there is none.
inline QString albumIDOfFolder(const QString& folder)
{
    for (const PCPhotoAlbum& row : PCMediaDatabase::sharedPCMediaDatabase()->fetchAllPhotoAlbums()) {
        if (PCMediaFile::pathKey(row.albumPath()) == PCMediaFile::pathKey(folder))
            return row.albumID();
    }
    return {};
}

// The files made in folder and imported; an empty album ID when a step
// failed.
inline Album make(const QString& folder)
{
    Album album;
    album.folder = folder;
    if (!QDir().mkpath(folder))
        return album;
    QStringList names;
    for (int i = 1; i <= photoCount; ++i) {
        const QString name = QStringLiteral("photo_%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        if (!drawPhoto(folder + u'/' + name, i))
            return album;
        names.append(name);
    }
    int shot = 100;
    for (const QString& name : album.burstNames()) {
        if (!drawPhoto(folder + u'/' + name, ++shot))
            return album;
    }
    if (!drawPhoto(folder + QStringLiteral("/QUOVA_0001.jpg"), 200)
        || !highlightClip(folder + QStringLiteral("/QUOVA_0001.mp4"))
        || !videoClip(folder + QStringLiteral("/video.mp4")) || !videoClip(folder + QStringLiteral("/slowmo.mp4")))
        return album;

    importFolder(folder);

    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const PCMediaFilePtr& record : store->fetchMediaFiles(nullptr, VLPredicate())) {
        const QString path = record->mediaPath().value_or(QString());
        if (path.startsWith(folder + u'/'))
            album.ids.insert(path.section(u'/', -1), record->mediaID().value_or(QString()));
    }
    if (album.ids.size() != fileCount)
        return album;
    store->updateMediaFileWithMediaID(album.id("slowmo.mp4"), {{QStringLiteral("mediaSample"), 16}});
    store->save(nullptr, nullptr);
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);

    album.albumID = albumIDOfFolder(folder);
    return album;
}

} // namespace GalleryAlbumFixture
