#include "zuza/graphics/Bitmap.h"

#include "zuza/base/ByteArray.h"
#include "zuza/storage/InputStream.h"
#include "zuza/storage/OutputStream.h"

#include <png.h>

#include <cstring>
#include <limits>

namespace zuza::graphics {

namespace {

// Larger pictures are refused rather than allocated.
constexpr uint32_t kMaxSide = 16384;

} // namespace

Bitmap::Bitmap(int width, int height, std::vector<uint32_t> pixels)
    : width(width), height(height), pixels(std::move(pixels))
{
    this->pixels.resize(static_cast<size_t>(width) * height);
}

bool Bitmap::compress(int format, int, storage::OutputStream* stream) const
{
    if (format != PNG || !stream || width <= 0 || height <= 0)
        return false;
    std::vector<unsigned char> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4] = static_cast<unsigned char>(pixels[i] >> 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgba[i * 4 + 2] = static_cast<unsigned char>(pixels[i]);
        rgba[i * 4 + 3] = static_cast<unsigned char>(pixels[i] >> 24);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return false;
    base::ByteArray encoded(size);
    if (!png_image_write_to_memory(&image, encoded.array(), &size, 0, rgba.data(), 0, nullptr))
        return false;
    stream->write(encoded);
    return true;
}

Bitmap* BitmapFactory::decodeStreamN(storage::InputStream* stream)
{
    if (!stream)
        return nullptr;
    std::vector<unsigned char> bytes;
    base::ByteArray piece(8192);
    for (;;) {
        const int count = stream->read(piece, 0, static_cast<int>(piece.size()));
        if (count == 0) {
            // No bytes but no end either: one byte at a time decides.
            const int byte = stream->read();
            if (byte < 0)
                break;
            bytes.push_back(static_cast<unsigned char>(byte));
            continue;
        }
        if (count < 0)
            break;
        bytes.insert(bytes.end(), piece.array(), piece.array() + count);
    }
    return decodeByteArrayN(bytes.data(), bytes.size());
}

Bitmap* BitmapFactory::decodeByteArrayN(const unsigned char* bytes, size_t length)
{
    if (!bytes || length == 0)
        return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length))
        return nullptr;
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint32_t>(rgba[i * 4 + 3]) << 24 | static_cast<uint32_t>(rgba[i * 4]) << 16
                    | static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    }
    return new Bitmap(static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels));
}

} // namespace zuza::graphics
