#include "QVThumbnailCache.h"

#include "OBLOperationQueue.h"
#include "OBLSingleton.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cstdio>

namespace {

// The types of thumbnail files.
constexpr int thumbnailTypes[] = {0, 1};

QString entryKey(const QString& mediaUUID, int type)
{
    return mediaUUID + QLatin1Char('_') + QString::number(type);
}

QByteArray jpegBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        return {};
    return bytes;
}

// A temporary name beside the file, renamed over it. No flush to disk: a
// thumbnail lost in a crash is made again, and a flush per file would make
// every library scan wait on the disk.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temporary =
        path + QStringLiteral(".%1.tmp").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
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

void QVThumbnailCache::forgetLocked(const QString& mediaUUID)
{
    for (const int type : thumbnailTypes) {
        const QString key = entryKey(mediaUUID, type);
        m_images.remove(key);
        m_generation.insert(key, ++m_lastGeneration);
    }
}

bool QVThumbnailCache::addThumbnail(const QImage& image, const QString& mediaUUID, int type)
{
    const QString path = thumbnailFilePathByMediaUUID(mediaUUID, type);
    if (image.isNull() || path.isEmpty())
        return false;
    const QString key = entryKey(mediaUUID, type);
    uint64_t generation = 0;
    {
        const std::scoped_lock lock(m_mutex);
        m_images.insert(key, image);
        generation = ++m_lastGeneration;
        m_generation.insert(key, generation);
    }
    m_writer->addOperation([this, image, path, key, generation] {
        const QByteArray bytes = jpegBytes(image);
        const std::scoped_lock files(m_fileMutex);
        {
            const std::scoped_lock lock(m_mutex);
            if (m_generation.value(key) != generation)
                return;
        }
        writeFile(path, bytes);
    });
    return true;
}

bool QVThumbnailCache::syncAddThumbnail(const QImage& image, const QString& mediaUUID, int type)
{
    const QString path = thumbnailFilePathByMediaUUID(mediaUUID, type);
    if (image.isNull() || path.isEmpty())
        return false;
    const QByteArray bytes = jpegBytes(image);
    const std::scoped_lock files(m_fileMutex);
    {
        const std::scoped_lock lock(m_mutex);
        forgetLocked(mediaUUID);
        m_images.insert(entryKey(mediaUUID, type), image);
    }
    for (const int other : thumbnailTypes) {
        if (other != type)
            QFile::remove(thumbnailFilePathByMediaUUID(mediaUUID, other));
    }
    return writeFile(path, bytes);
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
    const std::scoped_lock files(m_fileMutex);
    {
        const std::scoped_lock lock(m_mutex);
        for (const QString& mediaUUID : mediaUUIDs)
            forgetLocked(mediaUUID);
    }
    for (const QString& mediaUUID : mediaUUIDs) {
        for (const int type : thumbnailTypes) {
            const QString path = thumbnailFilePathByMediaUUID(mediaUUID, type);
            if (!path.isEmpty())
                QFile::remove(path);
        }
    }
}

void QVThumbnailCache::waitForWrites()
{
    m_writer->waitUntilAllOperationsAreFinished();
}
