#include "CPBitmap.h"

namespace {

// n bytes as an unsigned number, lowest address first.
quint32 getint(const uchar* bytes, int n)
{
    quint32 value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

std::optional<QImage> CPBitmap::decode(const QByteArray& file)
{
    if (file.size() < trailerSize)
        return std::nullopt;
    const qint64 pixelBytes = file.size() - trailerSize;
    const auto* trailer = reinterpret_cast<const uchar*>(file.constData()) + pixelBytes;
    const quint32 width = getint(trailer, 4);
    const quint32 height = getint(trailer + 4, 4);
    if (width == 0 || height == 0 || width > maximumSide || height > maximumSide)
        return std::nullopt;
    if (qint64(width) * qint64(height) * 4 > pixelBytes)
        return std::nullopt;

    // Rows may be padded; each row is swapped on its own so that padding
    // never shifts the colours of the rows after it.
    const qint64 rowBytes = pixelBytes / height;
    QImage image(int(width), int(height), QImage::Format_RGBA8888);
    if (image.isNull())
        return std::nullopt;
    const auto* pixels = reinterpret_cast<const uchar*>(file.constData());
    for (quint32 y = 0; y < height; ++y) {
        const uchar* source = pixels + qint64(y) * rowBytes;
        uchar* target = image.scanLine(int(y));
        for (quint32 x = 0; x < width; ++x, source += 4, target += 4) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = source[3];
        }
    }
    return image;
}
