#pragma once
// One movie-thumbnail job of PCMediaMovieThumbnailQueue: the file's
// thumbnail of at most 320 x 320, stored unscaled as the big-square file of
// the media ID; the delegate is told 1 or 0. A cancelled job tells nothing.
#include "OBLOperation.h"

#include <QString>

class PCMediaMovieThumbnailResultDelegate;

class PCMediaMovieThumbnailOperation : public OBLOperation
{
public:
    PCMediaMovieThumbnailOperation(QString mediaID, QString mediaPath);
    ~PCMediaMovieThumbnailOperation() override;

    // Not owned: the queue, which outlives its operations.
    void setDelegate(PCMediaMovieThumbnailResultDelegate* delegate) { m_delegate = delegate; }
    const QString& mediaID() const { return m_mediaID; }
    const QString& mediaPath() const { return m_mediaPath; }

protected:
    void main() override;

private:
    const QString m_mediaID;
    const QString m_mediaPath;
    PCMediaMovieThumbnailResultDelegate* m_delegate = nullptr;
};
