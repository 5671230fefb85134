#pragma once
// The wallpaper as a backup item: the image bytes as the phone delivers and
// accepts them, carried between the wallpaper stores.
#include "WSRecord.h"

#include <QByteArray>

WS_DECLARE_CLASS(WallpaperImage)

#define WALLPAPERIMAGE_FIELDS(F)

class WallpaperImage : public WSObject
{
    WS_RECORD(WallpaperImage, WALLPAPERIMAGE_FIELDS)
public:
    static std::shared_ptr<WallpaperImage> withData(const QByteArray& data);
    // Null for an item of another class.
    static std::shared_ptr<WallpaperImage> of(const WSObjectPtr& item);

    QByteArray data;
};
