#pragma once
// The files' thumbnails the platform would give: a picture scaled down and
// turned upright, a frame near the start of a video, a song's embedded cover.
// Deterministic and headless; callable from any thread.
#include <QImage>

class QSize;
class QString;

class OBLQuickLook
{
public:
    OBLQuickLook() = delete;

    // The thumbnail no larger than maxSize (proportions kept, never enlarged);
    // null for a missing file, an empty size, or a file with no picture.
    static QImage thumbnailOfFile(const QString& path, const QSize& maxSize);
};
