#include "QVThumbnailCache.h"

#include "OBLOperationQueue.h"
#include "OBLSingleton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The types of thumbnail files.
constexpr int thumbnailTypes[] = {0, 1};

QString entryKey(const QString& mediaUUID, int type)
{
    return mediaUUID + QLatin1Char('_') + QString::number(type);
}

} // namespace

QVThumbnailCache::QVThumbnailCache() : m_writer(std::make_unique<OBLOperationQueue>(QStringLiteral("QVThumbnailCache")))
{
    m_writer->setMaxConcurrentOperationCount(1);
}

QVThumbnailCache::~QVThumbnailCache()
{
    waitForWrites();
}

std::shared_ptr<QVThumbnailCache> QVThumbnailCache::sharedQVThumbnailCache()
{
    return OBLSingleton<QVThumbnailCache>::instance();
}

QString QVThumbnailCache::thumbnailFilePathByMediaUUID(const QString& mediaUUID, int type)
{
    // Media IDs name files: one that could leave the cache folder names none.
    if (mediaUUID.isEmpty() || mediaUUID == QLatin1String(".") || mediaUUID == QLatin1String("..")
        || mediaUUID.contains(QLatin1Char('/')) || mediaUUID.contains(QChar(0)))
        return {};
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QStringLiteral("%1/ThumbnailCache/%2/%3_%4.jpg")
        .arg(caches, mediaUUID.left(2), mediaUUID, QString::number(type));
}

bool QVThumbnailCache::addThumbnail(const QImage& image, const QString& mediaUUID, int type)
{
    const QString path = thumbnailFilePathByMediaUUID(mediaUUID, type);
    if (image.isNull() || path.isEmpty())
        return false;
    {
        const std::scoped_lock lock(m_mutex);
        m_images.insert(entryKey(mediaUUID, type), image);
    }
    m_writer->addOperation([image, path] {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && image.save(&file, "JPEG"))
            file.commit();
    });
    return true;
}

QImage QVThumbnailCache::thumbnailForMediaUUID(const QString& mediaUUID, int type)
{
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_images.constFind(entryKey(mediaUUID, type));
        if (found != m_images.constEnd())
            return *found;
    }
    const QString path = thumbnailFilePathByMediaUUID(mediaUUID, type);
    return path.isEmpty() ? QImage() : QImage(path);
}

void QVThumbnailCache::removeThumbnailByMediaUUIDs(const QStringList& mediaUUIDs)
{
    {
        const std::scoped_lock lock(m_mutex);
        for (const QString& mediaUUID : mediaUUIDs) {
            for (const int type : thumbnailTypes)
                m_images.remove(entryKey(mediaUUID, type));
        }
    }
    // Behind the writes queued before, so that none of them brings a file back.
    const auto removal = m_writer->addOperation([mediaUUIDs] {
        for (const QString& mediaUUID : mediaUUIDs) {
            for (const int type : thumbnailTypes) {
                const QString path = thumbnailFilePathByMediaUUID(mediaUUID, type);
                if (!path.isEmpty())
                    QFile::remove(path);
            }
        }
    });
    removal->waitUntilFinished();
}

void QVThumbnailCache::waitForWrites()
{
    m_writer->waitUntilAllOperationsAreFinished();
}
