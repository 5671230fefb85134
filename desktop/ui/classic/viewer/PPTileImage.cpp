#include "PPTileImage.h"

#include "PPBitmapTile.h"
#include "PPSampleSet.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurface>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef GL_TEXTURE_RECTANGLE_EXT
#define GL_TEXTURE_RECTANGLE_EXT 0x84F5
#endif
#ifndef GL_MAX_RECTANGLE_TEXTURE_SIZE_EXT
#define GL_MAX_RECTANGLE_TEXTURE_SIZE_EXT 0x84F8
#endif

namespace {

constexpr int kLargestTileSide = 512;

} // namespace

PPTileImage::PPTileImage(const QString& filename)
    : PPImage(filename)
{
}

PPTileImage::~PPTileImage()
{
    dropTiles();
    releaseData();
}

void PPTileImage::releaseData()
{
    if (m_freedata)
        std::free(m_data);
    m_data = nullptr;
    m_freedata = false;
}

void PPTileImage::dropTiles()
{
    if (m_tiles.empty()) {
        m_textarget = 0;
        return;
    }
    // The textures and lists belong to the context that made them: delete
    // them there, or not at all when that context has gone (with them).
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    const bool switched = m_context && previous != m_context && m_context->surface()
                          && m_context->makeCurrent(m_context->surface());
    if (m_context && (previous == m_context || switched)) {
        m_tiles.clear();
    } else {
        // Without their context the tiles must not touch GL.
        for (auto& tile : m_tiles)
            tile->abandon();
        m_tiles.clear();
    }
    if (switched) {
        m_context->doneCurrent();
        if (previous && previousSurface)
            previous->makeCurrent(previousSurface);
    }
    m_textarget = 0;
}

void PPTileImage::setData(unsigned char* data, bool freeData, int width, int height, int bytesPerPixel,
                          int bytesPerRow, bool premultiplied, unsigned glInternalFormat, unsigned glFormat,
                          unsigned glType)
{
    if (m_data != data)
        releaseData();
    m_data = data;
    m_freedata = freeData;
    m_premultiplied = premultiplied;
    setRawSize(width, height);
    m_bytesperpixel = bytesPerPixel;
    m_bytesperrow = bytesPerRow;
    m_texintformat = glInternalFormat;
    m_texformat = glFormat;
    m_textype = glType;
    m_completed = {};
    m_uploaded = {};
    m_drawn = {};
    dropTiles();
}

void PPTileImage::setCompleted()
{
    setFirstCompletedRow(0, rawHeight());
}

void PPTileImage::setCompletedRowCount(int count)
{
    setFirstCompletedRow(m_completed.first, count);
}

void PPTileImage::setFirstCompletedRow(int first, int count)
{
    m_completed = PPSpanIntersection({first, count}, {0, rawHeight()});
    if (m_completed == PPSpan{0, rawHeight()}) {
        triggerChangeAction();
        return;
    }
    // Progress redraws come in steps of at least 8 rows or a thirty-second
    // of the height, whichever is more.
    const int step = std::max(8, rawHeight() / 32);
    if (m_completed.end() - m_uploaded.end() >= step)
        triggerLoadingAction();
}

void PPTileImage::invalidate()
{
    m_needsupdate = true;
    for (auto& tile : m_tiles)
        tile->invalidate();
    triggerChangeAction();
}

QRectF PPTileImage::updatedAreaInRect(const QRectF& rect)
{
    const PPSpan all{0, rawHeight()};
    if (m_needsupdate) {
        m_drawn = all;
        return rect;
    }
    if (PPSpanIntersection(m_drawn, all) == all)
        return {};
    const PPSpan rows = PPSpanRemainder(m_drawn, m_completed);
    m_drawn = m_completed;
    const QRectF raw(0, rows.first, rawWidth(), rows.count);
    return QRectF(PPMatrixTransformRect(transformationMatrixInRect(rect), raw).toAlignedRect());
}

int PPTileImage::magFilter() const
{
    return GL_NEAREST;
}

std::vector<QRect> PPTileImage::rectangleTileRects(int width, int height, int maxSize)
{
    std::vector<QRect> rects;
    const int size = std::min(maxSize, kLargestTileSide);
    if (size <= 0 || width <= 0 || height <= 0)
        return rects;
    for (int y = 0; y < height; y += size)
        for (int x = 0; x < width; x += size)
            rects.emplace_back(x, y, std::min(size, width - x), std::min(size, height - y));
    return rects;
}

std::vector<QRect> PPTileImage::powerOfTwoTileRects(int width, int height, int maxSize)
{
    std::vector<QRect> rects;
    int largest = 1;
    while (largest * 2 <= std::min(maxSize, kLargestTileSide))
        largest *= 2;
    int rowHeight = largest;
    for (int y = 0; y < height; y += rowHeight) {
        while (rowHeight > height - y)
            rowHeight /= 2;
        int columnWidth = largest;
        for (int x = 0; x < width; x += columnWidth) {
            while (columnWidth > width - x)
                columnWidth /= 2;
            rects.emplace_back(x, y, columnWidth, rowHeight);
        }
    }
    return rects;
}

int PPTileImage::unpackAlignment(int bytesPerRow)
{
    if (bytesPerRow % 8 == 0)
        return 8;
    if (bytesPerRow % 4 == 0)
        return 4;
    if (bytesPerRow % 2 == 0)
        return 2;
    return 1;
}

QPoint PPTileImage::exportSourcePixel(const PPMatrix& inverse, int column, int row)
{
    // A quarter pixel in from the output pixel's corner, so truncation lands
    // on the right raw pixel whichever way the axes were turned or flipped.
    const float i00 = std::trunc(inverse.a00);
    const float i01 = std::trunc(inverse.a01);
    const float i10 = std::trunc(inverse.a10);
    const float i11 = std::trunc(inverse.a11);
    const float c = float(column);
    const float r = float(row);
    return {int(std::trunc(c * i00 + r * i01 + (i00 + i01) / 4 + inverse.tx)),
            int(std::trunc(c * i10 + r * i11 + (i10 + i11) / 4 + inverse.ty))};
}

QImage PPTileImage::createCGImage()
{
    const QImage::Format format = imageFormatForCGImage();
    const int bytesPerPixel = bytesPerPixelForCGImage();
    if (!m_data || format == QImage::Format_Invalid || bytesPerPixel <= 0)
        return {};
    const int outWidth = width();
    const int outHeight = height();
    QImage out(outWidth, outHeight, format);
    if (out.isNull())
        return {};
    const PPMatrix inverse = PPMatrixInverse(transformationMatrix());
    for (int r = 0; r < outHeight; ++r) {
        unsigned char* line = out.scanLine(r);
        for (int c = 0; c < outWidth; ++c) {
            const QPoint source = exportSourcePixel(inverse, c, r);
            const int x = std::clamp(source.x(), 0, rawWidth() - 1);
            const int y = std::clamp(source.y(), 0, rawHeight() - 1);
            std::memcpy(line + std::size_t(c) * std::size_t(bytesPerPixel),
                        m_data + std::size_t(y) * std::size_t(m_bytesperrow) + std::size_t(x) * std::size_t(bytesPerPixel),
                        std::size_t(bytesPerPixel));
        }
    }
    return out;
}

void PPTileImage::allocTexturesRect()
{
    GLint limit = kLargestTileSide;
    m_gl->glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_EXT, &limit);
    m_textarget = GL_TEXTURE_RECTANGLE_EXT;
    for (const QRect& r : rectangleTileRects(rawWidth(), rawHeight(), limit)) {
        if (auto tile = PPBitmapTile::initWithTarget(m_gl, m_textarget, m_texintformat, r.x(), r.y(), r.width(),
                                                     r.height(), m_texformat, m_textype, m_data))
            m_tiles.push_back(std::move(tile));
    }
}

void PPTileImage::allocTextures2D()
{
    GLint limit = kLargestTileSide;
    m_gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    m_textarget = GL_TEXTURE_2D;
    for (const QRect& r : powerOfTwoTileRects(rawWidth(), rawHeight(), limit)) {
        if (auto tile = PPBitmapTile::initWithTarget(m_gl, m_textarget, m_texintformat, r.x(), r.y(), r.width(),
                                                     r.height(), m_texformat, m_textype, m_data))
            m_tiles.push_back(std::move(tile));
    }
}

void PPTileImage::uploadTextures()
{
    m_gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, m_bytesperrow / std::max(m_bytesperpixel, 1));
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment(m_bytesperrow));
    m_uploaded = m_completed;
    for (auto& tile : m_tiles)
        tile->uploadWithCompletedSpan(m_uploaded);
    // Later uploads by others in this context expect the defaults.
    m_gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_gl->glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    m_gl->glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void PPTileImage::drawInRect(const QRectF& rect, const QRectF& bounds, bool lowQuality)
{
    if (!m_data)
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    if (m_textarget == 0) {
        m_context = context;
        m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
        if (!m_gl)
            return;
        // Mesa names the same rectangle textures after the ARB.
        if (context->hasExtension("GL_EXT_texture_rectangle") || context->hasExtension("GL_ARB_texture_rectangle"))
            allocTexturesRect();
        else
            allocTextures2D();
        m_needsupdate = true;
    }
    if (m_needsupdate || !(m_completed == m_uploaded)) {
        m_needsupdate = false;
        uploadTextures();
    }

    const PPMatrix m = transformationMatrixInRect(rect);
    const QRectF visible = PPMatrixTransformRect(PPMatrixInverse(m), bounds);
    m_gl->glMatrixMode(GL_MODELVIEW);
    m_gl->glPushMatrix();
    PPMatrixMultGL(m_gl, m);
    const float xScale = float(rect.width() / width());
    const float yScale = float(rect.height() / height());
    const bool reduced = xScale < 1 || yScale < 1;
    const bool allUploaded = m_uploaded == PPSpan{0, rawHeight()};
    if (reduced && m_textarget == GL_TEXTURE_RECTANGLE_EXT && allUploaded && !lowQuality) {
        if (const auto set = PPSampleSet::sampleSetWithCount(32, QStringLiteral("bestCandidate"), QStringLiteral("box")))
            drawSampleSet(*set, xScale, yScale, visible);
        else
            drawNormalWithBounds(visible);
    } else {
        drawNormalWithBounds(visible);
    }
    m_gl->glPopMatrix();

    if (transparent())
        drawCheckerboard(rect);
}

void PPTileImage::drawNormalWithBounds(const QRectF& bounds)
{
    m_gl->glDisable(GL_BLEND);
    m_gl->glEnable(m_textarget);
    m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (auto& tile : m_tiles)
        tile->drawWithBounds(bounds, GL_LINEAR, magFilter());
    m_gl->glDisable(m_textarget);
}

void PPTileImage::drawSampleSet(const PPSampleSet& set, float xScale, float yScale, const QRectF& bounds)
{
    GLint units = 1;
    m_gl->glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    units = std::max(units, 1);
    // That renderer claims eight units and combines only seven correctly.
    const auto* renderer = reinterpret_cast<const char*>(m_gl->glGetString(GL_RENDERER));
    if (units == 8 && renderer && qstrcmp(renderer, "Intel GMA 950 OpenGL Engine") == 0)
        units = 7;
    // Each pass is mixed in with weight (its weights) / (all weights so far),
    // which leaves the weighted mean of every sample in the frame buffer.
    m_gl->glEnable(GL_BLEND);
    m_gl->glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    float weightSoFar = 0;
    const auto& samples = set.samples();
    for (int first = 0; first < set.count(); first += units) {
        const int num = std::min(units, set.count() - first);
        float passWeight = 0;
        for (int i = first; i < first + num; ++i)
            passWeight += samples[std::size_t(i)].weight;
        weightSoFar += passWeight;
        if (passWeight <= 0)
            continue;
        m_gl->glBlendColor(0, 0, 0, passWeight / weightSoFar);
        if (units == 1)
            drawSingleSample(set, first, xScale, yScale, bounds);
        else
            drawSamplesOnTextureUnits(set, first, num, xScale, yScale, bounds);
    }
    for (GLint unit = 0; unit < units; ++unit) {
        m_gl->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        m_gl->glDisable(m_textarget);
        m_gl->glMatrixMode(GL_TEXTURE);
        m_gl->glLoadIdentity();
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    m_gl->glActiveTexture(GL_TEXTURE0);
    m_gl->glMatrixMode(GL_MODELVIEW);
    m_gl->glDisable(GL_BLEND);
}

void PPTileImage::drawSingleSample(const PPSampleSet& set, int index, float xScale, float yScale,
                                   const QRectF& bounds)
{
    const PPSample& sample = set.samples()[std::size_t(index)];
    m_gl->glActiveTexture(GL_TEXTURE0);
    m_gl->glMatrixMode(GL_TEXTURE);
    m_gl->glLoadIdentity();
    m_gl->glTranslatef(sample.x / xScale, sample.y / yScale, 0);
    m_gl->glMatrixMode(GL_MODELVIEW);
    m_gl->glEnable(m_textarget);
    m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (auto& tile : m_tiles)
        tile->drawWithBounds(bounds, GL_NEAREST, GL_NEAREST);
}

void PPTileImage::drawSamplesOnTextureUnits(const PPSampleSet& set, int first, int num, float xScale, float yScale,
                                            const QRectF& bounds)
{
    float running = 0;
    for (int i = 0; i < num; ++i) {
        const PPSample& sample = set.samples()[std::size_t(first + i)];
        running += sample.weight;
        m_gl->glActiveTexture(GLenum(GL_TEXTURE0 + i));
        m_gl->glEnable(m_textarget);
        m_gl->glMatrixMode(GL_TEXTURE);
        m_gl->glLoadIdentity();
        m_gl->glTranslatef(sample.x / xScale, sample.y / yScale, 0);
        const GLfloat constant[4] = {1, 1, 1, running > 0 ? sample.weight / running : 0};
        m_gl->glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        if (i == 0) {
            m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            continue;
        }
        // This unit's texture against the units before it, by the constant
        // alpha: one pass yields the weighted mean of its samples.
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_INTERPOLATE);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_CONSTANT);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
        m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
    }
    m_gl->glMatrixMode(GL_MODELVIEW);
    for (auto& tile : m_tiles)
        tile->drawMultipleWithBounds(bounds, GL_NEAREST, GL_NEAREST, num);
    // Units beyond this pass stay out of the next, shorter one.
    for (int i = num - 1; i > 0; --i) {
        m_gl->glActiveTexture(GLenum(GL_TEXTURE0 + i));
        m_gl->glDisable(m_textarget);
    }
    m_gl->glActiveTexture(GL_TEXTURE0);
}

void PPTileImage::drawCheckerboard(const QRectF& rect)
{
    const QColor back = backgroundColor().toRgb();
    auto shade = [](double channel, double lift) { return GLubyte(std::clamp((0.9 * channel + lift) * 255, 0.0, 255.0)); };
    const GLubyte dark[3] = {shade(back.redF(), 0), shade(back.greenF(), 0), shade(back.blueF(), 0)};
    const GLubyte light[3] = {shade(back.redF(), 0.1), shade(back.greenF(), 0.1), shade(back.blueF(), 0.1)};
    const GLubyte pixels[12] = {dark[0],  dark[1],  dark[2],  light[0], light[1], light[2],
                                light[0], light[1], light[2], dark[0],  dark[1],  dark[2]};
    GLuint texture = 0;
    m_gl->glGenTextures(1, &texture);
    m_gl->glBindTexture(GL_TEXTURE_2D, texture);
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // Local pixel coordinates, scaled by 1/31 and turned onto the diagonals.
    m_gl->glMatrixMode(GL_TEXTURE);
    m_gl->glPushMatrix();
    const float k = 1.0f / 31.0f;
    PPMatrixLoadGL(m_gl, {k, k, 0, k, -k, 0});
    m_gl->glMatrixMode(GL_MODELVIEW);

    // Only where the image left the frame buffer transparent.
    m_gl->glEnable(GL_BLEND);
    m_gl->glBlendFunc(GL_ONE_MINUS_DST_ALPHA, premultiplied() ? GL_ONE : GL_DST_ALPHA);
    m_gl->glEnable(GL_TEXTURE_2D);
    const float x = float(std::max(0.0, std::trunc(rect.x())));
    const float y = float(std::max(0.0, std::trunc(rect.y())));
    const float w = float(std::trunc(rect.width()));
    const float h = float(std::trunc(rect.height()));
    m_gl->glBegin(GL_QUADS);
    m_gl->glTexCoord2f(0, 0);
    m_gl->glVertex2f(x, y);
    m_gl->glTexCoord2f(w, 0);
    m_gl->glVertex2f(x + w, y);
    m_gl->glTexCoord2f(w, h);
    m_gl->glVertex2f(x + w, y + h);
    m_gl->glTexCoord2f(0, h);
    m_gl->glVertex2f(x, y + h);
    m_gl->glEnd();
    m_gl->glDisable(GL_TEXTURE_2D);
    m_gl->glDisable(GL_BLEND);

    m_gl->glMatrixMode(GL_TEXTURE);
    m_gl->glPopMatrix();
    m_gl->glMatrixMode(GL_MODELVIEW);
    m_gl->glDeleteTextures(1, &texture);
}
