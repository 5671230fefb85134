// The platform thumbnails, which the picture reader names only for a
// thumbnail of the whole picture; the fuzz target never asks for one.
#include "OBLQuickLook.h"

QImage OBLQuickLook::thumbnailOfFile(const QString&, const QSize&)
{
    return {};
}
