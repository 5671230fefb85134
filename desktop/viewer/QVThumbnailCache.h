#pragma once
// The thumbnail cache: images of media in memory and as JPEG files at
// "<caches>/ThumbnailCache/<first two characters of the ID>/<ID>_<type>.jpg"
// (type 0 small square, 1 big square). Files are written in the background,
// one at a time, each to a temporary name and renamed into place.
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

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
    // The image in memory, else from its file; null when there is none.
    QImage thumbnailForMediaUUID(const QString& mediaUUID, int type);
    // Removes their memory entries and deletes their files (after the writes
    // queued before).
    void removeThumbnailByMediaUUIDs(const QStringList& mediaUUIDs);
    // Until the queued writes are done.
    void waitForWrites();

private:
    std::mutex m_mutex;
    QHash<QString, QImage> m_images; // "<ID>_<type>"
    std::unique_ptr<OBLOperationQueue> m_writer;
};
