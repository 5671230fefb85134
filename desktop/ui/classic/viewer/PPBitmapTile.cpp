#include "PPBitmapTile.h"

#include <QOpenGLFunctions_2_1>

#ifndef GL_TEXTURE_RECTANGLE_EXT
#define GL_TEXTURE_RECTANGLE_EXT 0x84F5
#endif

QPointF PPBitmapTile::textureExtent(unsigned target, int width, int height)
{
    if (target == GL_TEXTURE_RECTANGLE_EXT)
        return {double(width), double(height)};
    return {1, 1};
}

std::unique_ptr<PPBitmapTile> PPBitmapTile::initWithTarget(QOpenGLFunctions_2_1* gl, unsigned target,
                                                           unsigned internalFormat, int x, int y, int width,
                                                           int height, unsigned format, unsigned type,
                                                           const unsigned char* data)
{
    std::unique_ptr<PPBitmapTile> tile(new PPBitmapTile);
    tile->m_gl = gl;
    tile->m_x = x;
    tile->m_y = y;
    tile->m_width = width;
    tile->m_height = height;
    tile->m_textarget = target;
    tile->m_texintformat = internalFormat;
    tile->m_texformat = format;
    tile->m_textype = type;
    tile->m_realwidth = width;
    tile->m_data = data;

    const QPointF extent = textureExtent(target, width, height);
    const float s = float(extent.x());
    const float t = float(extent.y());
    const float left = float(x);
    const float right = float(x + width);
    const float top = float(y);
    const float bottom = float(y + height);
    tile->m_lists = gl->glGenLists(2);
    if (tile->m_lists == 0)
        return nullptr;
    gl->glNewList(tile->m_lists, GL_COMPILE);
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2f(0, t);
    gl->glVertex2f(left, bottom);
    gl->glTexCoord2f(s, t);
    gl->glVertex2f(right, bottom);
    gl->glTexCoord2f(s, 0);
    gl->glVertex2f(right, top);
    gl->glTexCoord2f(0, 0);
    gl->glVertex2f(left, top);
    gl->glEnd();
    gl->glEndList();

    GLint units = 1;
    gl->glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    auto allUnits = [gl, units](float u, float v) {
        for (GLint unit = 0; unit < units; ++unit)
            gl->glMultiTexCoord2f(GLenum(GL_TEXTURE0 + unit), u, v);
    };
    gl->glNewList(tile->m_lists + 1, GL_COMPILE);
    gl->glBegin(GL_QUADS);
    allUnits(0, t);
    gl->glVertex2f(left, bottom);
    allUnits(s, t);
    gl->glVertex2f(right, bottom);
    allUnits(s, 0);
    gl->glVertex2f(right, top);
    allUnits(0, 0);
    gl->glVertex2f(left, top);
    gl->glEnd();
    gl->glEndList();

    gl->glGenTextures(1, &tile->m_tex);
    if (tile->m_tex == 0)
        return nullptr;
    gl->glBindTexture(target, tile->m_tex);
    gl->glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tile;
}

PPBitmapTile::~PPBitmapTile()
{
    if (m_tex)
        m_gl->glDeleteTextures(1, &m_tex);
    if (m_lists)
        m_gl->glDeleteLists(m_lists, 2);
}

void PPBitmapTile::uploadWithCompletedSpan(PPSpan completed)
{
    if (m_uploaded == PPSpan{0, m_height})
        return;
    const PPSpan part = PPSpanIntersection({completed.first - m_y, completed.count}, {0, m_height});
    if (part.isEmpty())
        return;
    m_gl->glBindTexture(m_textarget, m_tex);
    m_gl->glPixelStorei(GL_UNPACK_SKIP_PIXELS, m_x);
    m_gl->glPixelStorei(GL_UNPACK_SKIP_ROWS, m_y);
    if (!m_created) {
        m_gl->glTexImage2D(m_textarget, 0, GLint(m_texintformat), m_realwidth, m_height, 0, m_texformat, m_textype,
                           m_data);
        m_created = true;
    } else {
        // Rows from 0: the unpack skips address the tile's first row.
        const PPSpan fresh = PPSpanRemainder(m_uploaded, part);
        if (!fresh.isEmpty())
            m_gl->glTexSubImage2D(m_textarget, 0, 0, 0, m_realwidth, fresh.end(), m_texformat, m_textype, m_data);
    }
    m_uploaded = part;
}

bool PPBitmapTile::meets(const QRectF& bounds) const
{
    return QRectF(rect()).intersects(bounds);
}

void PPBitmapTile::drawWithBounds(const QRectF& bounds, int minFilter, int magFilter)
{
    if (!m_tex || !m_created || !meets(bounds))
        return;
    m_gl->glBindTexture(m_textarget, m_tex);
    m_gl->glTexParameteri(m_textarget, GL_TEXTURE_MIN_FILTER, minFilter);
    m_gl->glTexParameteri(m_textarget, GL_TEXTURE_MAG_FILTER, magFilter);
    m_gl->glCallList(m_lists);
}

void PPBitmapTile::drawMultipleWithBounds(const QRectF& bounds, int minFilter, int magFilter, int num)
{
    if (!m_tex || !m_created || !meets(bounds))
        return;
    for (int unit = 0; unit < num; ++unit) {
        m_gl->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        m_gl->glBindTexture(m_textarget, m_tex);
        m_gl->glTexParameteri(m_textarget, GL_TEXTURE_MIN_FILTER, minFilter);
        m_gl->glTexParameteri(m_textarget, GL_TEXTURE_MAG_FILTER, magFilter);
    }
    m_gl->glCallList(m_lists + 1);
}
