#pragma once
// A picture in memory: width by height pixels, each 0xAARRGGBB.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zuza::storage {
class InputStream;
class OutputStream;
} // namespace zuza::storage

namespace zuza::graphics {

class Bitmap {
public:
    enum CompressFormat { JPEG = 0, PNG = 1 };

    Bitmap(int width, int height, std::vector<uint32_t> pixels);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    uint32_t getPixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    const std::vector<uint32_t>& getPixels() const { return pixels; }

    // Encodes the picture onto the stream. Only PNG is known here (quality
    // does not apply to it); false for another format or a failed encoding.
    bool compress(int format, int quality, storage::OutputStream* stream) const;

private:
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

class BitmapFactory {
public:
    // Reads the stream to its end and decodes a PNG picture; null when the
    // bytes are no picture. The caller owns the result.
    static Bitmap* decodeStreamN(storage::InputStream* stream);
    static Bitmap* decodeByteArrayN(const unsigned char* bytes, size_t length);
};

} // namespace zuza::graphics
