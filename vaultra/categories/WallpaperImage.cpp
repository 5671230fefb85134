#include "WallpaperImage.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WallpaperImage, "WallpaperImage", WSShape::Empty, WALLPAPERIMAGE_FIELDS)

std::shared_ptr<WallpaperImage> WallpaperImage::withData(const QByteArray& data)
{
    auto image = std::make_shared<WallpaperImage>();
    image->data = data;
    return image;
}

std::shared_ptr<WallpaperImage> WallpaperImage::of(const WSObjectPtr& item)
{
    return item && &item->classInfo() == &staticClassInfo() ? wsDowncast<WallpaperImage>(item) : nullptr;
}
