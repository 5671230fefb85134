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
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The niceness of the thread that makes and writes queued thumbnails: the
// lowest, below a library scan, which runs at a lowered priority itself.
constexpr int backgroundNiceness = 19;

// The types of thumbnail files.
constexpr int thumbnailTypes[] = {0, 1};

// Media IDs name files: one that could leave the cache folder names none.
bool namesAFile(const QString& mediaUUID)
{
    return !mediaUUID.isEmpty() && mediaUUID != QLatin1String(".") && mediaUUID != QLatin1String("..")
           && !mediaUUID.contains(QLatin1Char('/')) && !mediaUUID.contains(QChar(0));
}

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

// Thumbnails are made and written behind the reads a library scan waits for:
// the queue's thread yields the processor to them, and to the user's work.
// A thread's niceness can be raised but not lowered again without rights,
// so the queue's own threads, which run nothing else, take it once.
void lowerThisThreadsPriority()
{
    thread_local const bool lowered = ::setpriority(PRIO_PROCESS, pid_t(::gettid()), backgroundNiceness) == 0;
    Q_UNUSED(lowered);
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

void QVThumbnailCache::terminateLoadThumbnailOperations() {}

QString QVThumbnailCache::thumbnailFilePathByMediaUUID(const QString& mediaUUID, int type)
{
    if (!namesAFile(mediaUUID))
        return {};
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QStringLiteral("%1/ThumbnailCache/%2/%3_%4.jpg")
        .arg(caches, mediaUUID.left(2), mediaUUID, QString::number(type));
}

class QVThumbnailCache::Entry
{
public:
    explicit Entry(QImage image) : m_image(std::move(image)), m_made(true) {}
    explicit Entry(std::function<QImage()> make) : m_make(std::move(make)) {}

    // Made once, by whichever thread asks first; the others wait for it.
    QImage image()
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_made) {
            m_image = m_make();
            m_make = nullptr;
            m_made = true;
        }
        return m_image;
    }

private:
    std::mutex m_mutex;
    std::function<QImage()> m_make;
    QImage m_image;
    bool m_made = false;
};

void QVThumbnailCache::forgetLocked(const QString& mediaUUID)
{
    for (const int type : thumbnailTypes) {
        const QString key = entryKey(mediaUUID, type);
        m_entries.remove(key);
        m_generation.insert(key, ++m_lastGeneration);
    }
}

void QVThumbnailCache::dropWrittenLocked(const QString& key, uint64_t generation)
{
    // Writes run in the order they were queued, so none older than this one
    // waits: a key without a generation makes every queued write of it stale.
    if (m_generation.value(key) == generation) {
        m_entries.remove(key);
        m_generation.remove(key);
    }
}

bool QVThumbnailCache::queueEntry(const std::shared_ptr<Entry>& entry, const QString& mediaUUID, int type)
{
    if (!namesAFile(mediaUUID))
        return false;
    const QString key = entryKey(mediaUUID, type);
    uint64_t generation = 0;
    {
        const std::scoped_lock lock(m_mutex);
        m_entries.insert(key, entry);
        generation = ++m_lastGeneration;
        m_generation.insert(key, generation);
    }
    bool overLimit = false;
    {
        const std::scoped_lock lock(m_holdMutex);
        overLimit = ++m_queuedWrites > heldWriteLimit && m_holds > 0;
    }
    if (overLimit)
        m_holdEnded.notify_all();
    // The file's path is worked out by the writer: finding the caches
    // folder costs more than queueing, and the reader that queues sets the
    // pace of an import or a scan.
    m_writer->addOperation([this, entry, mediaUUID, type, key, generation] {
        lowerThisThreadsPriority();
        waitWhileHeld();
        const auto stale = [&] {
            const std::scoped_lock lock(m_mutex);
            return m_generation.value(key) != generation;
        };
        // What a later add or removal replaced is neither made nor written.
        if (stale())
            return;
        const QByteArray bytes = jpegBytes(entry->image());
        const std::scoped_lock files(m_fileMutex);
        if (stale())
            return;
        // A thumbnail that could not be made is missing, as if never added.
        const bool written = writeFile(thumbnailFilePathByMediaUUID(mediaUUID, type), bytes);
        const std::scoped_lock lock(m_mutex);
        if (written || bytes.isEmpty())
            dropWrittenLocked(key, generation);
    });
    return true;
}

bool QVThumbnailCache::addThumbnail(const QImage& image, const QString& mediaUUID, int type)
{
    return !image.isNull() && queueEntry(std::make_shared<Entry>(image), mediaUUID, type);
}

bool QVThumbnailCache::addPendingThumbnail(std::function<QImage()> make, const QString& mediaUUID, int type)
{
    return make && queueEntry(std::make_shared<Entry>(std::move(make)), mediaUUID, type);
}

bool QVThumbnailCache::syncAddThumbnail(const QImage& image, const QString& mediaUUID, int type)
{
    const QString path = thumbnailFilePathByMediaUUID(mediaUUID, type);
    if (image.isNull() || path.isEmpty())
        return false;
    const QByteArray bytes = jpegBytes(image);
    const QString key = entryKey(mediaUUID, type);
    uint64_t generation = 0;
    const std::scoped_lock files(m_fileMutex);
    {
        const std::scoped_lock lock(m_mutex);
        forgetLocked(mediaUUID);
        m_entries.insert(key, std::make_shared<Entry>(image));
        generation = m_generation.value(key);
    }
    for (const int other : thumbnailTypes) {
        if (other != type)
            QFile::remove(thumbnailFilePathByMediaUUID(mediaUUID, other));
    }
    // An image whose file could not be written stays in memory.
    const bool written = writeFile(path, bytes);
    if (written) {
        const std::scoped_lock lock(m_mutex);
        dropWrittenLocked(key, generation);
    }
    return written;
}

QImage QVThumbnailCache::thumbnailForMediaUUID(const QString& mediaUUID, int type)
{
    std::shared_ptr<Entry> entry;
    {
        const std::scoped_lock lock(m_mutex);
        entry = m_entries.value(entryKey(mediaUUID, type));
    }
    // One still to be made is made here, outside the cache's lock; one that
    // could not be made answers as its file does.
    if (entry) {
        QImage image = entry->image();
        if (!image.isNull())
            return image;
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

void QVThumbnailCache::waitWhileHeld()
{
    std::unique_lock lock(m_holdMutex);
    m_holdEnded.wait(lock, [this] { return m_holds == 0 || m_queuedWrites > heldWriteLimit; });
    --m_queuedWrites;
}

QVThumbnailCache::WriteHold QVThumbnailCache::holdWrites()
{
    return WriteHold(sharedQVThumbnailCache());
}

QVThumbnailCache::WriteHold::WriteHold(std::shared_ptr<QVThumbnailCache> cache) : m_cache(std::move(cache))
{
    if (!m_cache)
        return;
    const std::scoped_lock lock(m_cache->m_holdMutex);
    ++m_cache->m_holds;
}

QVThumbnailCache::WriteHold::~WriteHold()
{
    if (!m_cache)
        return;
    {
        const std::scoped_lock lock(m_cache->m_holdMutex);
        --m_cache->m_holds;
    }
    m_cache->m_holdEnded.notify_all();
}

QVThumbnailCache::WriteHold& QVThumbnailCache::WriteHold::operator=(WriteHold&& other) noexcept
{
    if (this != &other) {
        WriteHold ending(std::move(*this));
        m_cache = std::move(other.m_cache);
    }
    return *this;
}

QImage QVThumbnailCache::queryThumbnailByMediaUUID(const QString& mediaUUID, int type, int defaultThumbnailType,
                                                    QObject* context, ThumbnailLoaded loaded)
{
    (void)context;
    (void)loaded;
    if (mediaUUID.isEmpty())
        return {};
    const QImage cached = thumbnailForMediaUUID(mediaUUID, type);
    if (!cached.isNull())
        return cached;
    return defaultThumbnailType == 2 ? defaultThumbnail4Poster() : defaultThumbnail4PVBigSquare();
}

void QVThumbnailCache::cancelLoadThumbnailByMediaUUID(const QString& mediaUUID)
{
    (void)mediaUUID;
}

void QVThumbnailCache::cancelLoadThumbnailOperations() {}

bool QVThumbnailCache::isThumbnailVaild(const QString& mediaUUID)
{
    const QString path = thumbnailFilePathByMediaUUID(mediaUUID, 1);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QImage QVThumbnailCache::defaultThumbnail4Poster()
{
    return {};
}

QImage QVThumbnailCache::defaultThumbnail4PVBigSquare()
{
    return {};
}
