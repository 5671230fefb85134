#pragma once
// What the photo detail page runs when it closes an edit that changed the
// picture: the library file rewritten (through a temporary file beside it,
// so that a failure leaves it as it was), its metadata carried, and the
// media's thumbnails made anew from the new pixels.
#include <QString>

class DCImageEditViewController;
class OBLError;

class OBLPhotoWriteBack
{
public:
    OBLPhotoWriteBack() = delete;

    // The editor's picture written over the library file in the file's own
    // type, carrying the metadata of the picture the editor loaded. False
    // (error set) when the file cannot be written: it stays as it was, and
    // so do its thumbnails.
    static bool writeEditedPhoto(DCImageEditViewController& editor, const QString& targetPath, const QString& mediaUUID,
                                 OBLError* error);
    // A finished picture file (the cropped working copy, which holds the
    // library file's metadata already) put in place of the library file:
    // copied beside it under a temporary name and renamed over it. False
    // (error set) as above.
    static bool replacePhotoWithFile(const QString& sourcePath, const QString& targetPath, const QString& mediaUUID,
                                     OBLError* error);
    // Every cached thumbnail of the media dropped, and a new big square
    // (type 1) stored at once: the file's picture no larger than 320 x 320,
    // scaled to cover 160 x 160. False when the file gives no picture; the
    // old thumbnails are gone all the same, so none shows the old pixels.
    static bool replaceThumbnail(const QString& path, const QString& mediaUUID);
};
