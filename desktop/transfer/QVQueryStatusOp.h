#pragma once
// The on-phone status of one item, asked off the main thread by the pages'
// indicator service: a song, a playlist, or a gallery item made of one or
// several files.
#include "OBLOperation.h"

#include <QString>

#include <memory>

class PCGalleryContent;

class QVQueryStatusOp : public OBLOperation
{
public:
    // 0 a gallery item, 1 a song, 2 a playlist.
    QString uuid;
    int type = 0;
    // Gallery items: 0 judges each file within the event shown now.
    int mediaType = 0;
    std::shared_ptr<PCGalleryContent> galleryMediaContent;
    int status = 0;

    // The combined status of the item's files: 1 only when all are 1, the
    // product of the statuses since the last negative one, -1 without files.
    static int fetchGalleryMapStatusForUUID(const QString& uuid, int type,
                                            const std::shared_ptr<PCGalleryContent>& content);

protected:
    void main() override;
};
