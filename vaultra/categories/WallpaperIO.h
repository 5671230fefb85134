#pragma once
// The phone side of the wallpaper: the current home-screen image, read and
// set through the phone's diverse service. Items are WallpaperImage objects.
#include "PhoneCallIO.h"

class WallpaperIO : public PhoneCallIO
{
public:
    WallpaperIO() = default;

    // The current image (the id is not used); null when the phone gives none.
    WSObjectPtr getRecord(qint64 itemId) override;
    // Sets the image; the value is a Boolean, true when the phone took it.
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    // No phone call; the value is false.
    DeviceIOResult removeRecord(qint64 itemId) override;
    // A WallpaperImage, or null when the phone gives none.
    WSObjectPtr getList() override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;
    DeviceIOResult endSyncing(const QVariant& object) override;
};
