#pragma once
// File types of a file name or path, by its extension (the text after the
// last "." of the last path component, compared ignoring case).
#include <QString>

// File type numbers: 0 other, 1 music, 2 gallery (pictures and videos),
// 5 document.
enum PCFileType : int {
    kPCFileTypeOther = 0,
    kPCFileTypeMusic = 1,
    kPCFileTypeGallery = 2,
    kPCFileTypeDocument = 5,
};

bool VideoItemP(const QString& name);
bool galleryItemP(const QString& name);
bool musicItemP(const QString& name);
bool documentItemP(const QString& name);
// 1, 2 and 5 test their list; any other type gives false.
bool itemIsOftype(const QString& name, int type);
// Gallery is tested first (a ".mp4" is a gallery file), then music, then
// documents; else 0.
int typeOfItem(const QString& name);
