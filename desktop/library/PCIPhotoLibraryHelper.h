#pragma once
// Finds the folders of the user's iPhoto library from iPhoto's preferences
// ("<library folder>/Preferences/com.apple.iPhoto.plist"). Every missing
// preference, file or folder gives the empty text or a shorter list.
#include <QString>
#include <QStringList>

class PCIPhotoLibraryHelper
{
public:
    PCIPhotoLibraryHelper() = delete;

    // "<library>/Masters", or empty.
    static QString getiPhotoPath();
    // "<library>/Masters" when the iPhoto program is present too, or empty.
    static QString getiPhotoPath2();
    // "<library>/Thumbnails", or empty.
    static QString getiPhotoThumbPath();
    // The library's Masters and Previews folders that exist, Masters first.
    static QStringList getiPhotoPathArray();
};
