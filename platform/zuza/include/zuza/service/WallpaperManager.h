#pragma once
// The phone's wallpaper, kept as data/system/wallpaper.png in the phone root.
namespace zuza::core {
class Context;
}
namespace zuza::graphics {
class Bitmap;
}

namespace zuza::service {

class WallpaperManager {
public:
    // Null while no phone root is open. The caller owns the result.
    static WallpaperManager* getInstanceN(core::Context* context);

    // The current wallpaper; null when there is none. The caller owns it.
    graphics::Bitmap* getBitmapN() const;
    // Replaces the wallpaper (written to a temporary file and renamed).
    bool setBitmap(const graphics::Bitmap* bitmap);

private:
    explicit WallpaperManager(core::Context* context) : context(context) {}

    core::Context* context;
};

} // namespace zuza::service
