#include "PCMediaMovieThumbnailOperation.h"

#include "OBLQuickLook.h"
#include "PCLogControl.h"
#include "PCMediaMovieThumbnailQueue.h"
#include "QVThumbnailCache.h"

#include <QImage>
#include <QSize>

PCMediaMovieThumbnailOperation::PCMediaMovieThumbnailOperation(QString mediaID, QString mediaPath)
    : m_mediaID(std::move(mediaID)), m_mediaPath(std::move(mediaPath))
{
    PCLogControl::outputLog("PCMediaMovieThumbnailOperation alloc %s %s", qPrintable(m_mediaID),
                            qPrintable(m_mediaPath));
}

PCMediaMovieThumbnailOperation::~PCMediaMovieThumbnailOperation()
{
    PCLogControl::outputLog("PCMediaMovieThumbnailOperation dealloc %s %s", qPrintable(m_mediaID),
                            qPrintable(m_mediaPath));
}

void PCMediaMovieThumbnailOperation::main()
{
    PCLogControl::outputLog("PCMediaMovieThumbnailOperation main enter:%s", qPrintable(m_mediaPath));
    QImage picture;
    if (!isCancelled())
        picture = OBLQuickLook::thumbnailOfFile(m_mediaPath, QSize(320, 320));
    if (!isCancelled()) {
        int result = 0;
        if (!picture.isNull() && QVThumbnailCache::sharedQVThumbnailCache()->addThumbnail(picture, m_mediaID, 1))
            result = 1;
        if (m_delegate)
            m_delegate->setMediaThumbnail(result, m_mediaID);
    }
    PCLogControl::outputLog("PCMediaMovieThumbnailOperation main exit:%s", qPrintable(m_mediaPath));
}
