#include "QVThumbnailCache.h"

#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "QVLoadThumbnailOp.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The niceness of the thread that makes and writes queued thumbnails: the
// lowest, below a library scan, which runs at a lowered priority itself.
constexpr int backgroundNiceness = 19;

// Every type of thumbnail: a new picture or a removal replaces them all.
constexpr int thumbnailTypes[] = {0, 1, 2, 3, 4};
constexpr int customType = 4;

// The quality of every thumbnail file written.
constexpr int thumbnailJpegQuality = 60;

// The types whose loaded pictures are written as files.
bool keptAsFile(int type)
{
    return type >= 0 && type <= 2;
}

// The types whose pictures are kept in memory.
bool keptInMemory(int type)
{
    return type >= 0 && type <= 3;
}

// Loads run beside each other, few enough that a grid scrolled past many
// pictures leaves the processor to the rest of the application.
constexpr int concurrentLoads = 2;

// An asker's function is made on the asking thread and called on the thread
// of its object, handed over by Qt's event queue, whose locks the thread
// checker does not see: both sides pass this lock as well, which shows it
// the order.
std::mutex handOverMutex;

// An artwork picture at the size its users lay out; null when the artwork
// is missing.
QImage defaultPicture(const QString& name, const QSize& size)
{
    const QImage image = imageNamed_2(name);
    if (image.isNull() || image.size() == size)
        return image;
    return scaledImageToCoverSize(image, QSizeF(size));
}

// Media IDs name files: one that could leave the cache folder names none.
// A one-character ID names its own one-character sub-folder.
bool namesAFile(const QString& mediaUUID)
{
    return !mediaUUID.isEmpty() && mediaUUID != QLatin1String(".") && mediaUUID != QLatin1String("..")
           && !mediaUUID.contains(QLatin1Char('/')) && !mediaUUID.contains(QChar(0));
}

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/ThumbnailCache");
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
    if (!image.save(&buffer, "JPEG", thumbnailJpegQuality))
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

QVThumbnailCache::QVThumbnailCache()
    : m_writer(std::make_unique<OBLOperationQueue>(QStringLiteral("QVThumbnailCache")))
    , m_loader(std::make_unique<OBLOperationQueue>(QStringLiteral("QVThumbnailCache loads")))
{
    m_writer->setMaxConcurrentOperationCount(1);
    m_loader->setMaxConcurrentOperationCount(concurrentLoads);
}

QVThumbnailCache::~QVThumbnailCache()
{
    // Loads add writes: they end first.
    cancelLoadThumbnailOperations();
    m_loader.reset();
    waitForWrites();
}

std::shared_ptr<QVThumbnailCache> QVThumbnailCache::sharedQVThumbnailCache()
{
    return OBLSingleton<QVThumbnailCache>::instance();
}

QString QVThumbnailCache::thumbnailCacheDirectory()
{
    const QString folder = cacheFolder();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

QString QVThumbnailCache::thumbnailUUIDByMediaUUID(const QString& mediaUUID, int type)
{
    return mediaUUID.isEmpty() ? QString() : entryKey(mediaUUID, type);
}

QString QVThumbnailCache::thumbnailFilePathByMediaUUID(const QString& mediaUUID, int type)
{
    if (!namesAFile(mediaUUID))
        return {};
    return QStringLiteral("%1/%2/%3_%4.jpg").arg(cacheFolder(), mediaUUID.left(2), mediaUUID, QString::number(type));
}

void QVThumbnailCache::followCacheFolder()
{
    const QString folder = cacheFolder();
    const std::scoped_lock lock(m_memoryFolderMutex);
    if (folder == m_memoryFolder)
        return;
    m_memory.resetCache();
    m_memoryFolder = folder;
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

    // The image, made here when it is not yet; nothing while another
    // thread is making it (nor is that waited for).
    std::optional<QImage> imageUnlessBeingMade()
    {
        const std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock())
            return std::nullopt;
        if (!m_made) {
            m_image = m_make();
            m_make = nullptr;
            m_made = true;
        }
        return m_image;
    }

    // The image when it has been made; nothing is made or waited for.
    std::optional<QImage> madeImage()
    {
        const std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock() || !m_made)
            return std::nullopt;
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
        m_memory.removeObjectForKey(key);
        m_generation.insert(key, ++m_lastGeneration);
    }
}

void QVThumbnailCache::dropWrittenLocked(const QString& key, uint64_t generation)
{
    // Writes run in the order they were queued, so none older than this one
    // waits: a key without a generation makes every queued write of it stale.
    if (m_generation.value(key) == generation) {
        m_entries.remove(key);
        // A load making this key compares its generation when it ends.
        if (!m_watchedKeys.contains(key))
            m_generation.remove(key);
    }
}

bool QVThumbnailCache::queueEntry(const std::shared_ptr<Entry>& entry, const QString& mediaUUID, int type,
                                  std::optional<uint64_t> unchangedSince)
{
    if (!namesAFile(mediaUUID))
        return false;
    // A loaded picture comes from the load lane, which pages wait on.
    if (!unchangedSince && !OBLMainThread::isMainThread())
        waitForRoom();
    const QString key = entryKey(mediaUUID, type);
    uint64_t generation = 0;
    {
        const std::scoped_lock lock(m_mutex);
        if (unchangedSince && m_generation.value(key) != *unchangedSince)
            return false;
        // A new picture answers in place of what memory held; a loaded one
        // is what memory holds.
        if (!unchangedSince)
            m_memory.removeObjectForKey(key);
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
    m_writer->addOperation(std::make_shared<QVSaveThumbnailOp>(
        *this, mediaUUID, type, [entry] { return entry->image(); }, generation));
    return true;
}

void QVThumbnailCache::writeQueued(const QString& mediaUUID, int type, const std::function<QImage()>& image,
                                   uint64_t generation)
{
    lowerThisThreadsPriority();
    waitWhileHeld();
    writeEntry(mediaUUID, type, image, generation);
}

void QVThumbnailCache::writeEntry(const QString& mediaUUID, int type, const std::function<QImage()>& image,
                                  uint64_t generation)
{
    const QString key = entryKey(mediaUUID, type);
    const auto stale = [&] {
        const std::scoped_lock lock(m_mutex);
        return m_generation.value(key) != generation;
    };
    // What a later add or removal replaced is neither made nor written.
    if (stale())
        return;
    const QByteArray bytes = jpegBytes(image());
    const std::scoped_lock files(m_fileMutex);
    if (stale())
        return;
    // A thumbnail that could not be made is missing, as if never added.
    // The rename replaces an older file in one step: a failed write leaves
    // the older one.
    const bool written = writeFile(thumbnailFilePathByMediaUUID(mediaUUID, type), bytes);
    const std::scoped_lock lock(m_mutex);
    if (written || bytes.isEmpty())
        dropWrittenLocked(key, generation);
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
    if (mediaUUID.isEmpty())
        return {};
    followCacheFolder();
    if (keptInMemory(type)) {
        QImage remembered = m_memory.objectForKey(entryKey(mediaUUID, type));
        if (!remembered.isNull())
            return remembered;
    }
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

bool QVThumbnailCache::insertThumbnailToCache(const QImage& image, const QString& mediaUUID, int type)
{
    if (image.isNull() || mediaUUID.isEmpty())
        return false;
    followCacheFolder();
    m_memory.cacheObject(image, entryKey(mediaUUID, type));
    return true;
}

void QVThumbnailCache::keepLoaded(const QImage& image, const QString& mediaUUID, int type, uint64_t generation,
                                  bool toFile)
{
    if (image.isNull() || !keptInMemory(type))
        return;
    const QString key = entryKey(mediaUUID, type);
    {
        const std::scoped_lock lock(m_mutex);
        if (m_generation.value(key) != generation)
            return;
        followCacheFolder();
        m_memory.cacheObject(image, key);
    }
    if (toFile && keptAsFile(type))
        queueEntry(std::make_shared<Entry>(image), mediaUUID, type, generation);
}

void QVThumbnailCache::removeThumbnailByMediaUUIDs(const QStringList& mediaUUIDs)
{
    const std::scoped_lock files(m_fileMutex);
    {
        const std::scoped_lock lock(m_mutex);
        for (const QString& mediaUUID : mediaUUIDs)
            forgetLocked(mediaUUID);
    }
    // In place rather than queued: callers rely on the files being gone.
    for (const QString& mediaUUID : mediaUUIDs)
        QVDeleteThumbnailOp(mediaUUID).deleteFiles();
}

void QVThumbnailCache::waitForWrites()
{
    writeWaitingHere();
    m_writer->waitUntilAllOperationsAreFinished();
}

void QVThumbnailCache::writeWaitingHere()
{
    {
        const std::scoped_lock lock(m_holdMutex);
        if (m_holds > 0)
            return;
    }
    struct Waiting
    {
        uint64_t generation;
        QString key;
        std::shared_ptr<Entry> entry;
    };
    std::vector<Waiting> waiting;
    {
        const std::scoped_lock lock(m_mutex);
        waiting.reserve(std::size_t(m_entries.size()));
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            waiting.push_back({m_generation.value(it.key()), it.key(), it.value()});
    }
    // In the order they were queued, as the writer takes them.
    std::sort(waiting.begin(), waiting.end(),
              [](const Waiting& a, const Waiting& b) { return a.generation < b.generation; });
    for (const Waiting& write : waiting) {
        {
            // A hold taken meanwhile: its owner decides when the rest is made.
            const std::scoped_lock lock(m_holdMutex);
            if (m_holds > 0)
                return;
        }
        const qsizetype separator = write.key.lastIndexOf(QLatin1Char('_'));
        if (separator <= 0)
            continue;
        const QString mediaUUID = write.key.left(separator);
        const int type = write.key.mid(separator + 1).toInt();
        // One the writer is making is the writer's to write.
        const std::optional<QImage> image = write.entry->imageUnlessBeingMade();
        if (!image)
            continue;
        writeEntry(mediaUUID, type, [&image] { return *image; }, write.generation);
    }
}

void QVThumbnailCache::waitWhileHeld()
{
    {
        std::unique_lock lock(m_holdMutex);
        m_holdEnded.wait(lock, [this] { return m_holds == 0 || m_queuedWrites > heldWriteLimit; });
        --m_queuedWrites;
    }
    m_holdEnded.notify_all();
}

void QVThumbnailCache::waitForRoom()
{
    // While a hold lives the writer waits for more than heldWriteLimit, so
    // that many must be let in.
    std::unique_lock lock(m_holdMutex);
    m_holdEnded.wait(lock, [this] {
        return m_queuedWrites < (m_holds > 0 ? heldWriteLimit + 1 : writeQueueLimit);
    });
}

int QVThumbnailCache::queuedWrites()
{
    const std::scoped_lock lock(m_holdMutex);
    return m_queuedWrites;
}

void QVThumbnailCache::writeDropped()
{
    {
        const std::scoped_lock lock(m_holdMutex);
        --m_queuedWrites;
    }
    m_holdEnded.notify_all();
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

uint64_t QVThumbnailCache::watchKey(const QString& key)
{
    const std::scoped_lock lock(m_mutex);
    ++m_watchedKeys[key];
    return m_generation.value(key);
}

void QVThumbnailCache::unwatchKey(const QString& key)
{
    const std::scoped_lock lock(m_mutex);
    const auto watched = m_watchedKeys.find(key);
    if (--watched.value() > 0)
        return;
    m_watchedKeys.erase(watched);
    // Without an entry no queued write of the key is current, and without
    // a generation none is.
    if (!m_entries.contains(key))
        m_generation.remove(key);
}

// What the askers of one load are handed, read on their threads.
struct QVThumbnailCache::LoadOutcome
{
    std::mutex mutex;
    // One of the two is reported, whichever comes first.
    bool cancelled = false;
    bool finished = false;
    QImage image;

    bool isCancelled()
    {
        const std::scoped_lock lock(mutex);
        return cancelled;
    }
};

struct QVThumbnailCache::Load
{
    QString mediaUUID;
    int type = 1;
    QSize size;
    uint64_t number = 0;
    // An asker of a custom load is told of a cancel too.
    bool reportsCancel = false;
    std::shared_ptr<LoadOutcome> outcome = std::make_shared<LoadOutcome>();
    std::unique_ptr<QVThumbnailLoadRelay> relay = std::make_unique<QVThumbnailLoadRelay>();
};

QImage QVThumbnailCache::cachedThumbnail(const QString& mediaUUID, int type)
{
    followCacheFolder();
    if (keptInMemory(type)) {
        QImage remembered = m_memory.objectForKey(entryKey(mediaUUID, type));
        if (!remembered.isNull())
            return remembered;
    }
    std::shared_ptr<Entry> entry;
    {
        const std::scoped_lock lock(m_mutex);
        entry = m_entries.value(entryKey(mediaUUID, type));
    }
    if (entry) {
        // One still being made is not waited for here (the asker is usually
        // the main thread): the load lane makes it.
        const std::optional<QImage> made = entry->madeImage();
        if (!made)
            return {};
        if (!made->isNull())
            return *made;
    }
    if (!keptAsFile(type))
        return {};
    const QString path = thumbnailFilePathByMediaUUID(mediaUUID, type);
    if (path.isEmpty())
        return {};
    // Remembered unless the picture was replaced or removed while its file
    // was read.
    const QString key = entryKey(mediaUUID, type);
    uint64_t generation = 0;
    {
        const std::scoped_lock lock(m_mutex);
        generation = m_generation.value(key);
    }
    QImage stored(path);
    if (!stored.isNull()) {
        const std::scoped_lock lock(m_mutex);
        if (m_generation.value(key) == generation)
            m_memory.cacheObject(stored, key);
    }
    return stored;
}

QImage QVThumbnailCache::queryThumbnailByMediaUUID(const QString& mediaUUID, int type, int defaultThumbnailType,
                                                    QObject* context, ThumbnailLoaded loaded)
{
    if (mediaUUID.isEmpty())
        return {};
    const QImage cached = cachedThumbnail(mediaUUID, type);
    if (!cached.isNull())
        return cached;
    if (context && loaded)
        queueLoad(mediaUUID, type, QSize(), context, std::move(loaded));
    switch (defaultThumbnailType) {
    case 0:
        return defaultThumbnail4PVBigSquare();
    case 1:
        return defaultThumbnail4MusicBigSquare();
    case 2:
        return defaultThumbnail4Poster();
    default:
        return {};
    }
}

bool QVThumbnailCache::queryCustomThumbnailByMediaUUID(const QString& mediaUUID, const QSize& size, QObject* context,
                                                       ThumbnailLoaded loaded)
{
    if (mediaUUID.isEmpty() || size.isEmpty() || !context || !loaded)
        return false;
    queueLoad(mediaUUID, customType, size, context, std::move(loaded));
    return true;
}

void QVThumbnailCache::queueLoad(const QString& mediaUUID, int type, const QSize& size, QObject* context,
                                 ThumbnailLoaded loaded)
{
    const std::scoped_lock lock(m_loadMutex);
    std::shared_ptr<Load> load;
    for (const uint64_t number : m_waitingLoadsByID.values(mediaUUID)) {
        const std::shared_ptr<Load>& waiting = m_waitingLoads.at(number);
        if (waiting->type == type && waiting->size == size) {
            load = waiting;
            break;
        }
    }
    const bool joined = bool(load);
    const bool reportsCancel = type == customType;
    if (!joined) {
        load = std::make_shared<Load>();
        load->mediaUUID = mediaUUID;
        load->type = type;
        load->size = size;
        load->number = ++m_lastLoad;
        m_waitingLoads.emplace(load->number, load);
        m_waitingLoadsByID.insert(mediaUUID, load->number);
        m_loadKeys.insert(mediaUUID, QStringLiteral("load %1").arg(load->number));
    }
    load->reportsCancel = load->reportsCancel || reportsCancel;
    // Connected while the load still waits (under the lock that the lane
    // takes it out with), so no report can pass before the asker listens.
    QObject::connect(
        load->relay.get(), &QVThumbnailLoadRelay::finished, context,
        [outcome = load->outcome, loaded = std::move(loaded), reportsCancel] {
            { const std::scoped_lock handOver(handOverMutex); }
            QImage image;
            {
                const std::scoped_lock lock(outcome->mutex);
                if (outcome->cancelled && !reportsCancel)
                    return;
                if (!outcome->cancelled)
                    image = outcome->image;
            }
            loaded(image);
        },
        Qt::QueuedConnection);
    { const std::scoped_lock handOver(handOverMutex); }
    // One turn of the lane per load; each turn takes whichever load is then
    // the newest. Added under the lock so that a cancel of everything sees it.
    if (!joined)
        m_loader->addOperation([this] { runNewestLoad(); });
}

void QVThumbnailCache::runNewestLoad()
{
    std::shared_ptr<Load> load;
    {
        const std::scoped_lock lock(m_loadMutex);
        if (m_waitingLoads.empty())
            return;
        const auto newest = std::prev(m_waitingLoads.end());
        load = newest->second;
        m_waitingLoads.erase(newest);
        m_waitingLoadsByID.remove(load->mediaUUID, load->number);
        m_runningLoads.push_back(load);
    }
    const QImage image = load->outcome->isCancelled() ? QImage() : makeThumbnail(load);
    {
        const std::scoped_lock lock(m_loadMutex);
        std::erase(m_runningLoads, load);
        const auto key = m_loadKeys.constFind(load->mediaUUID);
        if (key != m_loadKeys.cend() && *key == QStringLiteral("load %1").arg(load->number))
            m_loadKeys.erase(key);
    }
    {
        const std::scoped_lock lock(load->outcome->mutex);
        if (load->outcome->cancelled)
            return;
        load->outcome->finished = true;
        load->outcome->image = image;
    }
    // Queued to each asker's thread; the lane never waits for them.
    emit load->relay->finished();
}

QImage QVThumbnailCache::makeThumbnail(const std::shared_ptr<Load>& load)
{
    QVLoadThumbnailOp operation(*this, load->mediaUUID, load->type, QSizeF(load->size));
    operation.setCancelledTest([outcome = load->outcome] { return outcome->isCancelled(); });
    operation.main();
    return operation.img();
}

QVThumbnailCache::ThumbnailMaker QVThumbnailCache::maker()
{
    const std::scoped_lock lock(m_loadMutex);
    return m_maker;
}

QImage QVThumbnailCache::thumbnailFromLibrary(const LoadRequest& request)
{
    return QVLoadThumbnailOp::pictureFromLibrary(request.mediaUUID, request.type, QSizeF(request.size),
                                                 request.cancelled);
}

void QVThumbnailCache::setThumbnailMaker(ThumbnailMaker maker)
{
    const std::scoped_lock lock(m_loadMutex);
    m_maker = std::move(maker);
}

void QVThumbnailCache::cancelLoadLocked(const std::shared_ptr<Load>& load)
{
    {
        const std::scoped_lock lock(load->outcome->mutex);
        // A finished load's report stands.
        if (load->outcome->finished || load->outcome->cancelled)
            return;
        load->outcome->cancelled = true;
    }
    if (load->reportsCancel)
        emit load->relay->finished();
}

void QVThumbnailCache::cancelLoadThumbnailByMediaUUID(const QString& mediaUUID)
{
    if (mediaUUID.isEmpty())
        return;
    // Let go of after the lock: an asker's function may hold what calls in again.
    std::vector<std::shared_ptr<Load>> dropped;
    const std::scoped_lock lock(m_loadMutex);
    for (const uint64_t number : m_waitingLoadsByID.values(mediaUUID)) {
        const auto waiting = m_waitingLoads.find(number);
        cancelLoadLocked(waiting->second);
        dropped.push_back(std::move(waiting->second));
        m_waitingLoads.erase(waiting);
    }
    m_waitingLoadsByID.remove(mediaUUID);
    m_loadKeys.remove(mediaUUID);
    for (const std::shared_ptr<Load>& running : m_runningLoads) {
        if (running->mediaUUID == mediaUUID)
            cancelLoadLocked(running);
    }
}

void QVThumbnailCache::cancelLoadThumbnailOperations()
{
    std::map<uint64_t, std::shared_ptr<Load>> dropped; // let go of after the lock
    const std::scoped_lock lock(m_loadMutex);
    for (const auto& [number, waiting] : m_waitingLoads)
        cancelLoadLocked(waiting);
    for (const std::shared_ptr<Load>& running : m_runningLoads)
        cancelLoadLocked(running);
    dropped.swap(m_waitingLoads);
    m_waitingLoadsByID.clear();
    m_loadKeys.clear();
    // Their turns have nothing left to take.
    if (m_loader)
        m_loader->cancelAllOperations();
}

void QVThumbnailCache::terminateLoadThumbnailOperations()
{
    cancelLoadThumbnailOperations();
    // Outside the cache's locks: a running load takes them to finish. It
    // reports by queued calls only, so the main thread may wait here.
    m_loader->waitUntilAllOperationsAreFinished();
}

bool QVThumbnailCache::isThumbnailVaild(const QString& mediaUUID)
{
    const QString path = thumbnailFilePathByMediaUUID(mediaUUID, 1);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QImage QVThumbnailCache::defaultThumbnail4Poster()
{
    return defaultPicture(QStringLiteral("dt_Gallery"), QSize(240, 80));
}

QImage QVThumbnailCache::defaultThumbnail4PVBigSquare()
{
    return defaultPicture(QStringLiteral("dt_PV"), QSize(160, 160));
}

QImage QVThumbnailCache::defaultThumbnail4MusicBigSquare()
{
    return defaultPicture(QStringLiteral("dt_Music"), QSize(160, 160));
}

QHash<QString, QString> QVThumbnailCache::dictForLoadThumbnailOp()
{
    const std::scoped_lock lock(m_loadMutex);
    return m_loadKeys;
}
