#include "PCMediaThumbnail.h"

#include "OBLSingleton.h"
#include "QVThumbnailCache.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool namesAFileHere(const QString& mediaID)
{
    return !mediaID.isEmpty() && mediaID != QLatin1String(".") && mediaID != QLatin1String("..")
           && !mediaID.contains(QLatin1Char('/')) && !mediaID.contains(QChar(0));
}

} // namespace

std::shared_ptr<PCMediaThumbnail> PCMediaThumbnail::sharedPCMediaThumbnail()
{
    return OBLSingleton<PCMediaThumbnail>::instance();
}

QString PCMediaThumbnail::thumbnailCacheDirectory()
{
    return QVThumbnailCache::thumbnailCacheDirectory();
}

QString PCMediaThumbnail::thumbnailPath(const QString& mediaID)
{
    if (!namesAFileHere(mediaID))
        return {};
    return QStringLiteral("%1/%2.%3").arg(thumbnailCacheDirectory(), mediaID, QStringLiteral("jpg"));
}

bool PCMediaThumbnail::addMediaThumbnail(const QString& mediaID, const QByteArray& thumbnail)
{
    const QString path = thumbnailPath(mediaID);
    if (path.isEmpty() || thumbnail.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(thumbnail) != thumbnail.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool PCMediaThumbnail::updateMediaThumbnailWithMediaID(const QString& mediaID, const QByteArray& thumbnail)
{
    const bool written = addMediaThumbnail(mediaID, thumbnail);
    m_cache.removeObjectForKey(mediaID);
    return written;
}

bool PCMediaThumbnail::removeMediaThumbnailMediaID(const QString& mediaID)
{
    const QString path = thumbnailPath(mediaID);
    if (!path.isEmpty())
        QFile::remove(path);
    m_cache.removeObjectForKey(mediaID);
    return true;
}

bool PCMediaThumbnail::removeMediaThumbnailMediaArray(const QStringList& mediaIDs)
{
    for (const QString& mediaID : mediaIDs)
        removeMediaThumbnailMediaID(mediaID);
    return true;
}

QImage PCMediaThumbnail::queryMediaThumbnail(const QString& mediaID)
{
    QImage remembered = m_cache.objectForKey(mediaID);
    if (!remembered.isNull())
        return remembered;
    const QString path = thumbnailPath(mediaID);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        return {};
    return updateThumbnailsDict(mediaID, data);
}

QImage PCMediaThumbnail::updateThumbnailsDict(const QString& mediaID, const QByteArray& thumbnail)
{
    QImage picture;
    if (!picture.loadFromData(thumbnail)) {
        m_cache.removeObjectForKey(mediaID);
        return {};
    }
    m_cache.removeObjectForKey(mediaID);
    m_cache.cacheObject(picture, mediaID);
    return picture;
}
