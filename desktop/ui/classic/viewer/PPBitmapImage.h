#pragma once
// A tiled image over an in-memory bitmap of a described pixel layout. The
// three layouts the decoder makes are QImage formats, so that frames are
// converted into them once and then drawn and exported from there:
// 8450 RGB, 8 bits, premultiplied alpha first = ARGB32_Premultiplied;
// 8454 RGB, 8 bits, first byte skipped = RGB32; 256 gray, 8 bits = Grayscale8.
#include "PPTileImage.h"

#include <memory>
#include <optional>

class QPainter;

struct PPTextureFormat
{
    unsigned internalFormat = 0;
    unsigned format = 0;
    unsigned type = 0;

    friend bool operator==(const PPTextureFormat&, const PPTextureFormat&) = default;
};

class PPBitmapImage : public PPTileImage
{
public:
    // Type codes: bits 0 ... 4 alpha type, 5 ... 12 bits per component,
    // 13 ... 17 colour mode (0 gray, 1 RGB), 18 and up flags (bit 0: float).
    static constexpr int kTypeRGBPremultipliedFirst = 8450;
    static constexpr int kTypeRGBSkipFirst = 8454;
    static constexpr int kTypeGray = 256;
    // Alpha types as camera bitmaps describe them.
    enum AlphaType { None, PremultipliedLast, PremultipliedFirst, Last, First, NoneSkipLast, NoneSkipFirst };
    // Larger bitmaps are refused before anything is allocated: a header
    // may claim any size (60,000 x 60,000 is 14 GB of pixels).
    static constexpr qint64 kMaxPixels = qint64(1) << 28;
    static constexpr qint64 kMaxBytes = qint64(1) << 30;

    explicit PPBitmapImage(const QString& filename = {});
    ~PPBitmapImage() override;

    // Zero-filled pixels of the type; null when the layout is refused or too large.
    static std::unique_ptr<PPBitmapImage> initWithType(int type, int width, int height);
    // The picture's pixels in the type's layout (one of the three QImage
    // types), kept without a further copy; null when refused or too large.
    static std::unique_ptr<PPBitmapImage> initWithImage(int type, QImage image);

    bool setData(unsigned char* data, bool freeData, int width, int height, int bitsPerPixel, int bitsPerComponent,
                 int bytesPerRow, int mode, int alphaType, int flags);
    bool allocWithType(int type, int width, int height);
    // A painter over the pixels, or null for a layout Qt cannot paint into.
    std::unique_ptr<QPainter> createCGContext();

    int bitsPerPixel() const { return m_bitsperpixel; }
    int bitsPerComponent() const { return m_bitspercomponent; }
    int colourMode() const { return m_colourmode; }
    int alphaType() const { return m_alphatype; }
    int modeFlags() const { return m_modeflags; }
    const QImage& bitmap() const { return m_bitmap; }

    // The texture formats of a layout; none where OpenGL has no match here.
    // "Alpha first" reads each pixel as one 32-bit word (GL_BGRA with
    // GL_UNSIGNED_INT_8_8_8_8_REV), which on a little-endian machine is
    // QImage's ARGB32.
    static std::optional<PPTextureFormat> textureFormatForLayout(int mode, int alphaType, int bitsPerComponent,
                                                                 int flags);
    static QImage::Format imageFormatForLayout(int mode, int alphaType, int bitsPerComponent, int flags);
    // Whether a bitmap of this size may be made at all.
    static bool fitsLimits(qint64 width, qint64 height, qint64 bitsPerPixel);

protected:
    int bitsPerComponentForCGImage() const override { return m_bitspercomponent; }
    int bytesPerPixelForCGImage() const override { return m_bitsperpixel / 8; }
    QImage::Format imageFormatForCGImage() const override;

private:
    QImage m_bitmap;
    int m_bitsperpixel = 0;
    int m_bitspercomponent = 0;
    int m_colourmode = 0;
    int m_alphatype = 0;
    int m_modeflags = 0;
};
