#pragma once
// The thumbnail cache's three kinds of work: finding or making one picture,
// writing one picture file, deleting every picture file of a media ID. The
// cache runs them on its load lane and its writer lane.
#include "OBLOperation.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QVThumbnailCache;

// Finds the picture of (mediaUUID, type): its stored file, else the file of
// the media's one library record through Quick Look at the type's size. The
// cache keeps what it made (memory for types 0 to 3, a file for 0 to 2)
// unless the picture was replaced or removed meanwhile.
class QVLoadThumbnailOp
{
public:
    QVLoadThumbnailOp(QVThumbnailCache& cache, QString mediaUUID, int type, QSizeF customSize = {});

    const QString& mediaUUID() const { return m_mediaUUID; }
    int type() const { return m_type; }
    QSizeF customSize() const { return m_customSize; }
    // Null until made, and when nothing could be made.
    const QImage& img() const { return m_img; }

    // Read when the load starts and after a stored file was read: a load
    // past those points makes and keeps its picture.
    void setCancelledTest(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    bool isCancelled() const { return m_cancelled && m_cancelled(); }

    void main();

    // Quick Look pictures of the file at each type's size; null for an
    // empty path or a file without one.
    static QImage loadSmallSquare(const QString& path);
    static QImage loadBigSquare(const QString& path);
    static QImage loadPoster(const QString& path);
    static QImage loadPreview(const QString& path);
    static QImage loadCustom(const QString& path, const QSizeF& size);
    // An MP3 with an ID3v2 "APIC" frame or an M4A with a "covr" item; any
    // other song has no cover to show.
    static bool hasImage4Audio(const QString& path);
    // The picture of the media's one library record at the type's size;
    // null for no record, two records, a missing file, a song without
    // cover, or a type without a loader.
    static QImage pictureFromLibrary(const QString& mediaUUID, int type, const QSizeF& customSize,
                                     const std::function<bool()>& cancelled = {});

private:
    QVThumbnailCache& m_cache;
    const QString m_mediaUUID;
    const int m_type;
    const QSizeF m_customSize;
    QImage m_img;
    std::function<bool()> m_cancelled;
};

// Writes one picture as the JPEG file of (mediaUUID, type), unless a later
// add or removal of that picture has made it stale.
class QVSaveThumbnailOp : public OBLOperation
{
public:
    // image makes the picture on the writer's thread (a reader hands over
    // its decoding); generation is the add it belongs to.
    QVSaveThumbnailOp(QVThumbnailCache& cache, QString mediaUUID, int type, std::function<QImage()> image,
                      uint64_t generation);

    const QString& mediaUUID() const { return m_mediaUUID; }
    int type() const { return m_type; }

protected:
    void main() override;

private:
    QVThumbnailCache& m_cache;
    const QString m_mediaUUID;
    const int m_type;
    std::function<QImage()> m_image;
    const uint64_t m_generation;
};

// Deletes the files of types 0 to 4 of mediaUUID; a failed deletion is
// logged and the next type follows.
class QVDeleteThumbnailOp : public OBLOperation
{
public:
    explicit QVDeleteThumbnailOp(QString mediaUUID);
    const QString& mediaUUID() const { return m_mediaUUID; }

    // The deletion itself, for a caller that runs it in place.
    void deleteFiles() { main(); }

protected:
    void main() override;

private:
    const QString m_mediaUUID;
};
