#include "zuza/service/WallpaperManager.h"

#include "zuza/base/ByteArray.h"
#include "zuza/graphics/Bitmap.h"
#include "zuza/storage/OutputStream.h"
#include "zuza/system/PhoneRoot.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace zuza::service {

namespace {

constexpr const char* kWallpaperFile = "/data/system/wallpaper.png";

class BytesOutput : public storage::OutputStream {
public:
    void write(const base::ByteArray& buffer) override { bytes.insert(bytes.end(), buffer.array(), buffer.array() + buffer.size()); }
    void write(int value) override { bytes.push_back(static_cast<unsigned char>(value)); }

    std::vector<unsigned char> bytes;
};

} // namespace

WallpaperManager* WallpaperManager::getInstanceN(core::Context* context)
{
    if (system::PhoneRoot::getPath().empty())
        return nullptr;
    return new WallpaperManager(context);
}

graphics::Bitmap* WallpaperManager::getBitmapN() const
{
    std::string path;
    if (!system::PhoneRoot::resolve(kWallpaperFile, path))
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return graphics::BitmapFactory::decodeByteArrayN(bytes.data(), bytes.size());
}

bool WallpaperManager::setBitmap(const graphics::Bitmap* bitmap)
{
    std::string path;
    BytesOutput encoded;
    if (!bitmap || !system::PhoneRoot::resolve(kWallpaperFile, path)
        || !bitmap->compress(graphics::Bitmap::PNG, 100, &encoded))
        return false;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(encoded.bytes.data()), static_cast<std::streamsize>(encoded.bytes.size()));
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace zuza::service
