#include "PPBitmapImage.h"

#include <QOpenGLFunctions_2_1>
#include <QPainter>

#include <cstdlib>
#include <limits>
#include <utility>

namespace {

struct PPBitmapTypeCode
{
    int alphaType;
    int bitsPerComponent;
    int mode;
    int flags;
};

PPBitmapTypeCode decodeBitmapType(int type)
{
    return {type & 0x1f, (type >> 5) & 0xff, (type >> 13) & 0x1f, type >> 18};
}

int bitmapComponentCount(int mode, int alphaType)
{
    return (mode == 0 ? 1 : 3) + (alphaType != PPBitmapImage::None ? 1 : 0);
}

qint64 bitmapRowBytes(qint64 width, qint64 bitsPerPixel)
{
    return ((width * bitsPerPixel / 8) + 3) / 4 * 4;
}

std::optional<unsigned> glPixelTypeForComponent(int bitsPerComponent, int flags)
{
    if (flags & 1) {
        if (bitsPerComponent == 32)
            return GL_FLOAT;
        return std::nullopt;
    }
    switch (bitsPerComponent) {
    case 8: return GL_UNSIGNED_BYTE;
    case 16: return GL_UNSIGNED_SHORT;
    case 32: return GL_UNSIGNED_INT;
    default: return std::nullopt;
    }
}

bool isAlphaLastType(int alphaType)
{
    return alphaType == PPBitmapImage::PremultipliedLast || alphaType == PPBitmapImage::Last
           || alphaType == PPBitmapImage::NoneSkipLast;
}

bool isAlphaFirstType(int alphaType)
{
    return alphaType == PPBitmapImage::PremultipliedFirst || alphaType == PPBitmapImage::First
           || alphaType == PPBitmapImage::NoneSkipFirst;
}

} // namespace

PPBitmapImage::PPBitmapImage(const QString& filename)
    : PPTileImage(filename)
{
}

PPBitmapImage::~PPBitmapImage() = default;

std::optional<PPTextureFormat> PPBitmapImage::textureFormatForLayout(int mode, int alphaType, int bitsPerComponent,
                                                                     int flags)
{
    if (mode != 0 && mode != 1)
        return std::nullopt;
    if (isAlphaFirstType(alphaType)) {
        // Gray with alpha first needs a packed 8_8 type that only Apple's
        // OpenGL has; 16- and 32-bit components have no packed type at all.
        if (mode == 0 || bitsPerComponent != 8 || (flags & 1))
            return std::nullopt;
        return PPTextureFormat{GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    }
    const auto type = glPixelTypeForComponent(bitsPerComponent, flags);
    if (!type)
        return std::nullopt;
    if (mode == 1) {
        if (isAlphaLastType(alphaType))
            return PPTextureFormat{GL_RGBA8, GL_RGBA, *type};
        return PPTextureFormat{GL_RGB, GL_RGB, *type};
    }
    if (isAlphaLastType(alphaType))
        return PPTextureFormat{GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, *type};
    return PPTextureFormat{GL_LUMINANCE8, GL_LUMINANCE, *type};
}

QImage::Format PPBitmapImage::imageFormatForLayout(int mode, int alphaType, int bitsPerComponent, int flags)
{
    const bool isFloat = flags & 1;
    if (mode == 0) {
        if (alphaType != None || isFloat)
            return QImage::Format_Invalid;
        if (bitsPerComponent == 8)
            return QImage::Format_Grayscale8;
        if (bitsPerComponent == 16)
            return QImage::Format_Grayscale16;
        return QImage::Format_Invalid;
    }
    if (mode != 1)
        return QImage::Format_Invalid;
    if (bitsPerComponent == 8 && !isFloat) {
        switch (alphaType) {
        case None: return QImage::Format_RGB888;
        case PremultipliedLast: return QImage::Format_RGBA8888_Premultiplied;
        case PremultipliedFirst: return QImage::Format_ARGB32_Premultiplied;
        case Last: return QImage::Format_RGBA8888;
        case First: return QImage::Format_ARGB32;
        case NoneSkipLast: return QImage::Format_RGBX8888;
        case NoneSkipFirst: return QImage::Format_RGB32;
        default: return QImage::Format_Invalid;
        }
    }
    if (bitsPerComponent == 16 && !isFloat) {
        switch (alphaType) {
        case PremultipliedLast: return QImage::Format_RGBA64_Premultiplied;
        case Last: return QImage::Format_RGBA64;
        case NoneSkipLast: return QImage::Format_RGBX64;
        default: return QImage::Format_Invalid;
        }
    }
    if (bitsPerComponent == 32 && isFloat) {
        switch (alphaType) {
        case PremultipliedLast: return QImage::Format_RGBA32FPx4_Premultiplied;
        case Last: return QImage::Format_RGBA32FPx4;
        case NoneSkipLast: return QImage::Format_RGBX32FPx4;
        default: return QImage::Format_Invalid;
        }
    }
    return QImage::Format_Invalid;
}

bool PPBitmapImage::fitsLimits(qint64 width, qint64 height, qint64 bitsPerPixel)
{
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0)
        return false;
    if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
        return false;
    const qint64 row = bitmapRowBytes(width, bitsPerPixel);
    return row <= std::numeric_limits<int>::max() && row * height <= kMaxBytes;
}

bool PPBitmapImage::setData(unsigned char* data, bool freeData, int width, int height, int bitsPerPixel,
                            int bitsPerComponent, int bytesPerRow, int mode, int alphaType, int flags)
{
    if (mode != 0 && mode != 1)
        return false;
    if (bitsPerPixel % 8 != 0 || alphaType < 0 || alphaType > 6)
        return false;
    if (bitsPerPixel != bitsPerComponent * bitmapComponentCount(mode, alphaType))
        return false;
    if (qint64(bytesPerRow) < qint64(bitsPerPixel / 8) * width)
        return false;
    const auto texture = textureFormatForLayout(mode, alphaType, bitsPerComponent, flags);
    if (!texture)
        return false;
    const bool premultiplied = alphaType == PremultipliedLast || alphaType == PremultipliedFirst;
    PPTileImage::setData(data, freeData, width, height, bitsPerPixel / 8, bytesPerRow, premultiplied,
                         texture->internalFormat, texture->format, texture->type);
    setTransparent(alphaType >= PremultipliedLast && alphaType <= First);
    m_bitsperpixel = bitsPerPixel;
    m_bitspercomponent = bitsPerComponent;
    m_colourmode = mode;
    m_alphatype = alphaType;
    m_modeflags = flags;
    return true;
}

bool PPBitmapImage::allocWithType(int type, int width, int height)
{
    const PPBitmapTypeCode code = decodeBitmapType(type);
    if (code.mode != 0 && code.mode != 1)
        return false;
    const int bitsPerPixel = code.bitsPerComponent * bitmapComponentCount(code.mode, code.alphaType);
    if (!fitsLimits(width, height, bitsPerPixel))
        return false;
    const qint64 bytesPerRow = bitmapRowBytes(width, bitsPerPixel);
    const QImage::Format format = imageFormatForLayout(code.mode, code.alphaType, code.bitsPerComponent, code.flags);
    if (format != QImage::Format_Invalid) {
        QImage bitmap(width, height, format);
        if (bitmap.isNull() || bitmap.bytesPerLine() != bytesPerRow)
            return false;
        bitmap.fill(0);
        // The old pixels stay until the new ones are taken: a refused
        // layout leaves the image as it was.
        if (!setData(bitmap.bits(), false, width, height, bitsPerPixel, code.bitsPerComponent, int(bytesPerRow),
                     code.mode, code.alphaType, code.flags))
            return false;
        m_bitmap = std::move(bitmap);
        return true;
    }
    auto* data = static_cast<unsigned char*>(std::calloc(std::size_t(bytesPerRow) * std::size_t(height), 1));
    if (!data)
        return false;
    if (setData(data, true, width, height, bitsPerPixel, code.bitsPerComponent, int(bytesPerRow), code.mode,
                code.alphaType, code.flags))
        return true;
    std::free(data);
    return false;
}

std::unique_ptr<PPBitmapImage> PPBitmapImage::initWithType(int type, int width, int height)
{
    auto image = std::make_unique<PPBitmapImage>();
    if (!image->allocWithType(type, width, height))
        return nullptr;
    return image;
}

std::unique_ptr<PPBitmapImage> PPBitmapImage::initWithImage(int type, QImage picture)
{
    const PPBitmapTypeCode code = decodeBitmapType(type);
    const QImage::Format format = imageFormatForLayout(code.mode, code.alphaType, code.bitsPerComponent, code.flags);
    if (format == QImage::Format_Invalid || picture.isNull())
        return nullptr;
    const int bitsPerPixel = code.bitsPerComponent * bitmapComponentCount(code.mode, code.alphaType);
    if (!fitsLimits(picture.width(), picture.height(), bitsPerPixel))
        return nullptr;
    auto image = std::make_unique<PPBitmapImage>();
    // Converted in place where Qt can; the only reference left is ours, so
    // the tiles may point into it.
    image->m_bitmap = std::move(picture).convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    QImage& bitmap = image->m_bitmap;
    if (bitmap.isNull())
        return nullptr;
    if (!image->setData(bitmap.bits(), false, bitmap.width(), bitmap.height(), bitsPerPixel, code.bitsPerComponent,
                        int(bitmap.bytesPerLine()), code.mode, code.alphaType, code.flags))
        return nullptr;
    return image;
}

std::unique_ptr<QPainter> PPBitmapImage::createCGContext()
{
    if (m_colourmode != 0 && m_colourmode != 1)
        return nullptr;
    if (m_bitmap.isNull() || m_bitmap.format() == QImage::Format_Grayscale16)
        return nullptr;
    auto painter = std::make_unique<QPainter>(&m_bitmap);
    if (!painter->isActive())
        return nullptr;
    return painter;
}

QImage::Format PPBitmapImage::imageFormatForCGImage() const
{
    return imageFormatForLayout(m_colourmode, m_alphatype, m_bitspercomponent, m_modeflags);
}
