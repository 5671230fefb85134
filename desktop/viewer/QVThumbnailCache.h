#pragma once
// The thumbnail cache: images of media in memory and as JPEG files at
// "<caches>/ThumbnailCache/<first two characters of the ID>/<ID>_<type>.jpg"
// (type 0 small square, 1 big square). Queued files are written in the
// background, one at a time; every file is written to a temporary name and
// renamed into place. A later add or removal of the same thumbnail wins over
// a queued write that has not run yet.
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>

class OBLOperationQueue;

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
    // Drops the files and memory entries of every type of the ID, then writes
    // the image as the thumbnail of that type before returning; whether the
    // file was written.
    bool syncAddThumbnail(const QImage& image, const QString& mediaUUID, int type);
    // The image in memory, else from its file; null when there is none.
    QImage thumbnailForMediaUUID(const QString& mediaUUID, int type);
    // Removes their memory entries and deletes their files before returning.
    void removeThumbnailByMediaUUIDs(const QStringList& mediaUUIDs);
    // Until the queued writes are done.
    void waitForWrites();

private:
    // Drops the entries of every type of the ID and makes queued writes of
    // them stale; m_mutex held.
    void forgetLocked(const QString& mediaUUID);

    std::mutex m_mutex;
    QHash<QString, QImage> m_images;       // "<ID>_<type>"
    QHash<QString, uint64_t> m_generation; // "<ID>_<type>": the newest add or removal
    uint64_t m_lastGeneration = 0;
    // Held around every change of the files, so that a check for staleness
    // and the write it allows happen together.
    std::mutex m_fileMutex;
    std::unique_ptr<OBLOperationQueue> m_writer;
};
