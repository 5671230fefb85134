#pragma once
// An image whose pixels live in one block of memory, drawn with OpenGL as
// tiles that point into that block. Rows count as complete as a loader
// reports them; only complete rows not yet handed over are uploaded.
//
// The layout of the tiles, the span bookkeeping and the export are plain
// code; uploading and drawing need the view's context current.
#include "PPImage.h"

#include <QPointer>
#include <QRect>

#include <memory>
#include <vector>

class PPBitmapTile;
class PPSampleSet;
class QOpenGLContext;
class QOpenGLFunctions_2_1;

class PPTileImage : public PPImage
{
public:
    explicit PPTileImage(const QString& filename = {});
    ~PPTileImage() override;

    // freeData: the image owns the block and frees it (std::free).
    void setData(unsigned char* data, bool freeData, int width, int height, int bytesPerPixel, int bytesPerRow,
                 bool premultiplied, unsigned glInternalFormat, unsigned glFormat, unsigned glType);
    void setCompleted();
    void setCompletedRowCount(int count);
    void setFirstCompletedRow(int first, int count);
    void invalidate();

    QRectF updatedAreaInRect(const QRectF& rect) override;
    using PPImage::drawInRect;
    void drawInRect(const QRectF& rect, const QRectF& bounds, bool lowQuality) override;
    QImage createCGImage() override;

    int magFilter() const;
    int bytesPerRow() const { return m_bytesperrow; }
    const unsigned char* data() const { return m_data; }
    PPSpan completed() const { return m_completed; }
    PPSpan uploaded() const { return m_uploaded; }
    PPSpan drawn() const { return m_drawn; }
    bool premultiplied() const { return m_premultiplied; }
    unsigned textureInternalFormat() const { return m_texintformat; }
    unsigned textureFormat() const { return m_texformat; }
    unsigned textureType() const { return m_textype; }
    unsigned textureTarget() const { return m_textarget; }
    int tileCount() const { return int(m_tiles.size()); }

    // Rectangle textures: squares of the limit (at most 512), the last
    // column and row taking what remains; row by row, left to right.
    static std::vector<QRect> rectangleTileRects(int width, int height, int maxSize);
    // Power-of-two textures: each row and column as large a power of two as
    // still fits, from the limit (at most 512) down, so 700 becomes
    // 512 + 128 + 32 + 16 + 8 + 4. A row's height carries over to the next.
    static std::vector<QRect> powerOfTwoTileRects(int width, int height, int maxSize);
    static int unpackAlignment(int bytesPerRow);
    // The raw pixel that output pixel (column, row) of the export comes
    // from, for the inverse of the transformation matrix.
    static QPoint exportSourcePixel(const PPMatrix& inverse, int column, int row);

protected:
    // Export hooks: 0 or an invalid format here; bitmap images answer them.
    virtual int bitsPerComponentForCGImage() const { return 0; }
    virtual int bytesPerPixelForCGImage() const { return 0; }
    virtual QImage::Format imageFormatForCGImage() const { return QImage::Format_Invalid; }

private:
    void releaseData();
    void allocTexturesRect();
    void allocTextures2D();
    void uploadTextures();
    void drawNormalWithBounds(const QRectF& bounds);
    void drawSampleSet(const PPSampleSet& set, float xScale, float yScale, const QRectF& bounds);
    void drawSingleSample(const PPSampleSet& set, int index, float xScale, float yScale, const QRectF& bounds);
    void drawSamplesOnTextureUnits(const PPSampleSet& set, int first, int num, float xScale, float yScale,
                                   const QRectF& bounds);
    void drawCheckerboard(const QRectF& rect);
    void dropTiles();

    unsigned char* m_data = nullptr;
    int m_bytesperpixel = 0;
    int m_bytesperrow = 0;
    bool m_freedata = false;
    bool m_premultiplied = false;
    unsigned m_texintformat = 0;
    unsigned m_texformat = 0;
    unsigned m_textype = 0;
    PPSpan m_completed;
    PPSpan m_uploaded;
    PPSpan m_drawn;
    unsigned m_textarget = 0;
    std::vector<std::unique_ptr<PPBitmapTile>> m_tiles;
    bool m_needsupdate = false;
    QPointer<QOpenGLContext> m_context;
    QOpenGLFunctions_2_1* m_gl = nullptr;
};
