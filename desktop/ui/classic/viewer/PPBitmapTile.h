#pragma once
// One texture of a tiled image: a rectangle of the image's pixels, which it
// addresses in the image's own memory (unpack skips) instead of copying.
// Made, uploaded, drawn and deleted with the image's context current.
#include "PPGeometry.h"

#include <QRect>

#include <memory>

class QOpenGLFunctions_2_1;

class PPBitmapTile
{
public:
    // Null when no texture name or display list is obtained.
    static std::unique_ptr<PPBitmapTile> initWithTarget(QOpenGLFunctions_2_1* gl, unsigned target,
                                                        unsigned internalFormat, int x, int y, int width,
                                                        int height, unsigned format, unsigned type,
                                                        const unsigned char* data);
    ~PPBitmapTile();
    PPBitmapTile(const PPBitmapTile&) = delete;
    PPBitmapTile& operator=(const PPBitmapTile&) = delete;

    // The unpack row length and alignment of the image are set by the caller.
    void uploadWithCompletedSpan(PPSpan completed);
    void invalidate() { m_uploaded = {}; }
    // Its context has gone, and the texture and lists with it.
    void abandon() { m_tex = 0; m_lists = 0; }
    // Bounds in raw pixels: tiles outside them are not drawn.
    void drawWithBounds(const QRectF& bounds, int minFilter, int magFilter);
    void drawMultipleWithBounds(const QRectF& bounds, int minFilter, int magFilter, int num);

    QRect rect() const { return {m_x, m_y, m_width, m_height}; }
    PPSpan uploaded() const { return m_uploaded; }

    // Where a rectangle tile's texture coordinates end: pixels for
    // rectangle textures, 1 for power-of-two ones.
    static QPointF textureExtent(unsigned target, int width, int height);

private:
    PPBitmapTile() = default;
    bool meets(const QRectF& bounds) const;

    QOpenGLFunctions_2_1* m_gl = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    unsigned m_tex = 0;
    unsigned m_textarget = 0;
    unsigned m_texintformat = 0;
    unsigned m_textype = 0;
    unsigned m_texformat = 0;
    int m_realwidth = 0;
    const unsigned char* m_data = nullptr;
    bool m_created = false;
    PPSpan m_uploaded;
    unsigned m_lists = 0;
};
