#pragma once
// The thumbnail cache: images of media in memory and as JPEG files at
// "<caches>/ThumbnailCache/<first two characters of the ID>/<ID>_<type>.jpg"
// (type 0 small square, 1 big square). Queued files are written in the
// background, one at a time; every file is written to a temporary name and
// renamed into place. A later add or removal of the same thumbnail wins over
// a queued write that has not run yet. An image stays in memory only until
// its file is written, so a library scan does not hold every thumbnail.
// While an import holds the queue, queued thumbnails wait for its end: the
// user sees the files arrive first and their thumbnails fill in after.
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class OBLOperationQueue;
class QObject;

class QVThumbnailCache
{
public:
    QVThumbnailCache();
    virtual ~QVThumbnailCache();

    static std::shared_ptr<QVThumbnailCache> sharedQVThumbnailCache();

    // Empty for an ID that cannot name a file (empty, "." or "..", or with
    // a path separator).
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
    // Removes their memory entries and deletes their files before returning.
    void removeThumbnailByMediaUUIDs(const QStringList& mediaUUIDs);
    // Until the queued writes are done (after every hold has ended).
    void waitForWrites();
    // Cancels every pending thumbnail load and waits until the load lane is
    // idle; queued writes are not loads and go on.
    virtual void terminateLoadThumbnailOperations();

    // Called with the loaded picture on the context's thread.
    using ThumbnailLoaded = std::function<void(const QImage&)>;
    // The cached picture of the ID and type when there is one; otherwise,
    // with a context and a function, queues a load that calls the function
    // on the context's thread when done (nothing once the context is gone),
    // and answers the default picture of defaultThumbnailType (0 photo and
    // video, 2 album poster). Null for an empty ID.
    QImage queryThumbnailByMediaUUID(const QString& mediaUUID, int type, int defaultThumbnailType,
                                     QObject* context, ThumbnailLoaded loaded);
    // Cancels the pending load of that ID, or every pending load.
    void cancelLoadThumbnailByMediaUUID(const QString& mediaUUID);
    void cancelLoadThumbnailOperations();
    // The big-square (type 1) thumbnail file of the ID exists.
    bool isThumbnailVaild(const QString& mediaUUID);
    // The default pictures, from the application's artwork.
    static QImage defaultThumbnail4Poster();
    static QImage defaultThumbnail4PVBigSquare();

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
    [[nodiscard]] static WriteHold holdWrites();

private:
    // An image, or what makes it, until its file is written.
    class Entry;

    // Drops the entries of every type of the ID and makes queued writes of
    // them stale; m_mutex held.
    void forgetLocked(const QString& mediaUUID);
    // Keeps the entry in memory and queues writing its image.
    bool queueEntry(const std::shared_ptr<Entry>& entry, const QString& mediaUUID, int type);
    // Drops the memory entry of the key unless something newer came; m_mutex held.
    void dropWrittenLocked(const QString& key, uint64_t generation);
    // Until no hold lives or too many writes wait.
    void waitWhileHeld();

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<Entry>> m_entries; // "<ID>_<type>": not yet written
    QHash<QString, uint64_t> m_generation; // "<ID>_<type>": the newest add or removal
    uint64_t m_lastGeneration = 0;
    // Held around every change of the files, so that a check for staleness
    // and the write it allows happen together.
    std::mutex m_fileMutex;
    std::mutex m_holdMutex;
    std::condition_variable m_holdEnded;
    int m_holds = 0;
    int m_queuedWrites = 0; // queued, not yet started
    std::unique_ptr<OBLOperationQueue> m_writer;
};
