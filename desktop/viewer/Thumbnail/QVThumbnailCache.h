#pragma once
// The thumbnail cache: images of media in memory and as JPEG files
// (quality 60) at
// "<caches>/ThumbnailCache/<first two characters of the ID>/<ID>_<type>.jpg"
// (type 0 small square, 1 big square, 2 poster, 3 preview, 4 custom; only
// the first three are kept as files). Loaded pictures of types 0 to 3 stay
// in a 256-entry least-recently-used memory; type 4 is never kept. Queued
// files are written in the background, one at a time; every file is written
// to a temporary name and renamed into place. A later add or removal of the
// same thumbnail wins over a queued write that has not run yet. A queued
// image stays in memory only until its file is written, so a library scan
// does not hold every thumbnail.
// While an import holds the queue, queued thumbnails wait for its end: the
// user sees the files arrive first and their thumbnails fill in after.
// A worker that queues more than writeQueueLimit waits for room, so that a
// reader faster than the writer (a library scan) does not pile up sources;
// the main thread and the load lane never wait.
#include "DCInMemStackCache.h"

#include <QHash>
#include <QImage>
#include <QMultiHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class OBLOperationQueue;

// Told once that one thumbnail load has finished. Each asker is connected
// with its own object as the receiver, so Qt calls it on that object's
// thread, and not at all once the object is gone.
class QVThumbnailLoadRelay : public QObject
{
    Q_OBJECT
signals:
    void finished();
};

class QVThumbnailCache
{
public:
    QVThumbnailCache();
    virtual ~QVThumbnailCache();

    static std::shared_ptr<QVThumbnailCache> sharedQVThumbnailCache();

    // "<caches>/ThumbnailCache", made when missing.
    static QString thumbnailCacheDirectory();
    // "<ID>_<type>", the name of the memory entry and the file; empty for an
    // empty ID.
    static QString thumbnailUUIDByMediaUUID(const QString& mediaUUID, int type);
    // Empty for an ID that cannot name a file (empty, "." or "..", or with
    // a path separator): its pictures live in memory only.
    static QString thumbnailFilePathByMediaUUID(const QString& mediaUUID, int type);
    // Queues writing the image as the thumbnail of the ID and type; whether
    // it was accepted.
    bool addThumbnail(const QImage& image, const QString& mediaUUID, int type);
    // Queues making the thumbnail of the ID and type by make, then writing
    // it: a reader hands over the costly decoding. A lookup before the write
    // makes it at once on its own thread; make runs once either way, and a
    // null image leaves no thumbnail. Whether it was accepted.
    bool addPendingThumbnail(std::function<QImage()> make, const QString& mediaUUID, int type);
    // Drops the files and memory entries of every type of the ID, then writes
    // the image as the thumbnail of that type before returning; whether the
    // file was written.
    bool syncAddThumbnail(const QImage& image, const QString& mediaUUID, int type);
    // The image in memory, else from its file; null when there is none.
    QImage thumbnailForMediaUUID(const QString& mediaUUID, int type);
    // Puts the picture in memory only (replacing what the key held); false
    // for a null picture or an empty ID.
    bool insertThumbnailToCache(const QImage& image, const QString& mediaUUID, int type);
    // Removes their memory entries and deletes their files before returning.
    void removeThumbnailByMediaUUIDs(const QStringList& mediaUUIDs);
    // Until the queued writes are done (after every hold has ended). The
    // writer's thread runs at the lowest priority, so that it yields to all
    // other work; a caller that waits for its writes (the quit, above all)
    // would wait as long as a busy machine keeps it from the processor: so,
    // unless a hold lives, the caller makes and writes what still waits
    // itself, at its own priority, and the writer's turns find them written.
    void waitForWrites();
    // Cancels every pending thumbnail load and waits until the load lane is
    // idle; queued writes are not loads and go on. Callable on the main
    // thread: a load never waits for the thread it reports to.
    virtual void terminateLoadThumbnailOperations();

    // Called with the loaded picture on the context's thread; null when
    // nothing could be made (or, for a custom load, when it was cancelled).
    using ThumbnailLoaded = std::function<void(const QImage&)>;
    // The cached picture of the ID and type when there is one; otherwise,
    // with a context and a function, queues a load that calls the function
    // on the context's thread when done (nothing once the context is gone
    // or the load was cancelled), and answers the default picture of
    // defaultThumbnailType (0 photo and video, 1 music, 2 album poster; null
    // for others). Null for an empty ID. A load of an ID and type that waits
    // already takes the new asker along.
    QImage queryThumbnailByMediaUUID(const QString& mediaUUID, int type, int defaultThumbnailType,
                                     QObject* context, ThumbnailLoaded loaded);
    // Queues a load of the media file's own picture no larger than size,
    // which is neither kept in memory nor written; called back as above,
    // and with a null picture when the load is cancelled. False, and
    // nothing queued, for an empty ID, size, context or function.
    bool queryCustomThumbnailByMediaUUID(const QString& mediaUUID, const QSize& size, QObject* context,
                                         ThumbnailLoaded loaded);
    // Cancels the pending loads of that ID, or every pending load: their
    // askers are not called.
    void cancelLoadThumbnailByMediaUUID(const QString& mediaUUID);
    virtual void cancelLoadThumbnailOperations();
    // The big-square (type 1) thumbnail file of the ID exists.
    bool isThumbnailVaild(const QString& mediaUUID);
    // The default pictures, from the application's artwork.
    static QImage defaultThumbnail4Poster();
    static QImage defaultThumbnail4PVBigSquare();
    static QImage defaultThumbnail4MusicBigSquare();

    // The memory of pictures by "<ID>_<type>".
    DCInMemStackCache& cache() { return m_memory; }
    // Media ID to the key ("load <number>") of the load last queued for it,
    // while that load waits or runs.
    QHash<QString, QString> dictForLoadThumbnailOp();

    // Queued thumbnails are neither made nor written while a hold lives,
    // unless more than heldWriteLimit wait (their sources stay in memory
    // meanwhile). A lookup still makes a waiting one at once.
    class WriteHold
    {
    public:
        WriteHold() = default;
        explicit WriteHold(std::shared_ptr<QVThumbnailCache> cache);
        ~WriteHold();
        WriteHold(WriteHold&& other) noexcept = default;
        WriteHold& operator=(WriteHold&& other) noexcept;
        WriteHold(const WriteHold&) = delete;
        WriteHold& operator=(const WriteHold&) = delete;

    private:
        std::shared_ptr<QVThumbnailCache> m_cache;
    };
    static constexpr int heldWriteLimit = 2000;
    static constexpr int writeQueueLimit = 256;
    // Writes queued and not yet started.
    int queuedWrites();
    [[nodiscard]] static WriteHold holdWrites();

    // What a load makes its picture from; by default the file of the ID's
    // library record, at the type's size (custom: no larger than size).
    // cancelled tells whether the load was cancelled meanwhile.
    struct LoadRequest
    {
        QString mediaUUID;
        int type = 1;
        QSize size;
        std::function<bool()> cancelled;
    };
    using ThumbnailMaker = std::function<QImage(const LoadRequest&)>;
    // An empty maker puts the library's files back.
    void setThumbnailMaker(ThumbnailMaker maker);
    static QImage thumbnailFromLibrary(const LoadRequest& request);

private:
    friend class QVLoadThumbnailOp;
    friend class QVSaveThumbnailOp;

    // An image, or what makes it, until its file is written.
    class Entry;
    // One queued or running load, and what its askers are handed.
    struct Load;
    struct LoadOutcome;

    // Drops the entries of every type of the ID and makes queued writes of
    // them stale; m_mutex held.
    void forgetLocked(const QString& mediaUUID);
    // Keeps the entry in memory and queues writing its image; with
    // unchangedSince, only when nothing was added or removed under the key
    // since that generation (0: none known).
    bool queueEntry(const std::shared_ptr<Entry>& entry, const QString& mediaUUID, int type,
                    std::optional<uint64_t> unchangedSince = std::nullopt);
    // While a load makes the picture of a key, the key's generation is kept
    // even once written; watchKey answers it.
    uint64_t watchKey(const QString& key);
    void unwatchKey(const QString& key);
    // Drops the memory entry of the key unless something newer came; m_mutex held.
    void dropWrittenLocked(const QString& key, uint64_t generation);
    // A loaded picture kept in memory (types 0 to 3) and, with toFile, as
    // its file, unless the key changed since generation.
    void keepLoaded(const QImage& image, const QString& mediaUUID, int type, uint64_t generation, bool toFile);
    // The writer's turn of a queued picture; see QVSaveThumbnailOp.
    void writeQueued(const QString& mediaUUID, int type, const std::function<QImage()>& image, uint64_t generation);
    // Makes and writes the picture unless a later add or removal of the key
    // came since generation.
    void writeEntry(const QString& mediaUUID, int type, const std::function<QImage()>& image, uint64_t generation);
    // waitForWrites' part: what waits to be written, on the calling thread.
    void writeWaitingHere();
    // Memory mirrors the files of one cache folder: once the folder is
    // another (a new home), what it held is dropped.
    void followCacheFolder();
    // Until no hold lives or too many writes wait.
    void waitWhileHeld();
    // Until the queue has room for one more write (see writeQueueLimit).
    void waitForRoom();
    // A queued write that ends without its turn (its operation cancelled).
    void writeDropped();
    // The picture in memory (when made already) or in its file; never makes
    // a pending one, which the load lane does instead.
    QImage cachedThumbnail(const QString& mediaUUID, int type);
    void queueLoad(const QString& mediaUUID, int type, const QSize& size, QObject* context, ThumbnailLoaded loaded);
    // On the load lane: the newest waiting load, made, kept and reported.
    void runNewestLoad();
    QImage makeThumbnail(const std::shared_ptr<Load>& load);
    ThumbnailMaker maker();
    // m_loadMutex held.
    void cancelLoadLocked(const std::shared_ptr<Load>& load);

    DCInMemStackCache m_memory;
    std::mutex m_memoryFolderMutex;
    QString m_memoryFolder;

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<Entry>> m_entries; // "<ID>_<type>": not yet written
    QHash<QString, uint64_t> m_generation; // "<ID>_<type>": the newest add or removal
    QHash<QString, int> m_watchedKeys; // "<ID>_<type>": how many loads make it
    uint64_t m_lastGeneration = 0;
    // Held around every change of the files, so that a check for staleness
    // and the write it allows happen together.
    std::mutex m_fileMutex;
    std::mutex m_holdMutex;
    std::condition_variable m_holdEnded;
    int m_holds = 0;
    int m_queuedWrites = 0; // queued, not yet started

    std::mutex m_loadMutex;
    // By queueing order; the newest is made first, as the pages ask for what
    // has just come into view.
    std::map<uint64_t, std::shared_ptr<Load>> m_waitingLoads;
    QMultiHash<QString, uint64_t> m_waitingLoadsByID;
    QHash<QString, QString> m_loadKeys; // dictForLoadThumbnailOp
    std::vector<std::shared_ptr<Load>> m_runningLoads;
    uint64_t m_lastLoad = 0;
    ThumbnailMaker m_maker;

    std::unique_ptr<OBLOperationQueue> m_writer;
    std::unique_ptr<OBLOperationQueue> m_loader;
};
