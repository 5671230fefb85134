// The tiled image drawn with OpenGL into an offscreen frame buffer, on an
// X server with Mesa's software renderer: the upload and the orientation,
// the checkerboard under transparent pixels, and the supersampled
// reduction against the quick linear one.
#include "PPBitmapImage.h"
#include "PPColorGL.h"

#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

class PPTileImageDrawingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        m_context.setFormat(format);
        if (!m_context.create())
            GTEST_SKIP() << "no OpenGL context can be made here";
        m_surface.setFormat(m_context.format());
        m_surface.create();
        if (!m_surface.isValid() || !m_context.makeCurrent(&m_surface))
            GTEST_SKIP() << "no OpenGL context can be made current here";
        m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&m_context);
        ASSERT_TRUE(m_gl) << "a context without the 2.1 functions";
    }

    void TearDown() override
    {
        m_images.clear();
        m_fbo.reset();
        if (m_context.isValid())
            m_context.doneCurrent();
    }

    // A frame buffer of the size in view coordinates, y down, cleared to
    // the colour.
    void beginFrame(QSize size, const QColor& clear)
    {
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::NoAttachment,
                                                           GL_TEXTURE_2D, GL_RGBA8);
        ASSERT_TRUE(m_fbo->bind());
        m_gl->glViewport(0, 0, size.width(), size.height());
        m_gl->glMatrixMode(GL_PROJECTION);
        m_gl->glLoadIdentity();
        m_gl->glOrtho(0, size.width(), size.height(), 0, -1, 1);
        m_gl->glMatrixMode(GL_MODELVIEW);
        m_gl->glLoadIdentity();
        PPColorGL::glSetForClear(m_gl, clear);
        m_gl->glClear(GL_COLOR_BUFFER_BIT);
    }

    QImage endFrame(const QString& name)
    {
        m_gl->glFinish();
        const QImage frame = m_fbo->toImage(true).convertToFormat(QImage::Format_RGB32);
#ifdef ORBILO_VIEWER_SCREENSHOTS
        QDir().mkpath(QStringLiteral(ORBILO_VIEWER_SCREENSHOTS));
        frame.save(QStringLiteral(ORBILO_VIEWER_SCREENSHOTS "/%1.png").arg(name));
#else
        Q_UNUSED(name);
#endif
        return frame;
    }

    PPBitmapImage* keep(std::unique_ptr<PPBitmapImage> image)
    {
        m_images.push_back(std::move(image));
        return m_images.back().get();
    }

    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
    QOpenGLFunctions_2_1* m_gl = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    // Deleted before the frame buffer and with the context current.
    std::vector<std::unique_ptr<PPBitmapImage>> m_images;
};

TEST_F(PPTileImageDrawingTest, aTurnedImageIsDrawnAsItIsExported)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 20, 30, Qt::red);
    painter.fillRect(20, 0, 20, 30, Qt::blue);
    painter.end();
    PPBitmapImage* image = keep(PPBitmapImage::initWithImage(PPBitmapImage::kTypeRGBSkipFirst, picture));
    ASSERT_TRUE(image);
    image->setCompleted();
    image->setOrientation(6);

    beginFrame({60, 60}, Qt::black);
    image->drawInRect(QRectF(10, 10, 30, 40), QRectF(0, 0, 60, 60));
    const QImage frame = endFrame(QStringLiteral("viewer-turned"));
    EXPECT_GT(image->tileCount(), 0);
    EXPECT_EQ(image->uploaded(), (PPSpan{0, 30}));
    // The raw left half on top, the right half below, nothing outside.
    EXPECT_EQ(frame.pixel(25, 15), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(25, 45), qRgb(0, 0, 255));
    EXPECT_EQ(frame.pixel(5, 30), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(45, 30), qRgb(0, 0, 0));
}

TEST_F(PPTileImageDrawingTest, coloursReachTheFixedPipeline)
{
    beginFrame({8, 8}, QColor(10, 20, 30));
    const QImage cleared = endFrame(QStringLiteral("viewer-clear"));
    EXPECT_EQ(cleared.pixel(4, 4), qRgb(10, 20, 30));

    beginFrame({8, 8}, Qt::black);
    PPColorGL::glSet(m_gl, QColor(200, 100, 50));
    m_gl->glRectf(0, 0, 4, 8);
    m_gl->glEnable(GL_BLEND);
    m_gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The frame buffer stays opaque, as the read-back takes it premultiplied.
    m_gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    PPColorGL::glSetWithAlpha(m_gl, Qt::white, 0.5f);
    m_gl->glRectf(4, 0, 8, 8);
    m_gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_gl->glDisable(GL_BLEND);
    const QImage drawn = endFrame(QStringLiteral("viewer-colours"));
    EXPECT_EQ(drawn.pixel(1, 4), qRgb(200, 100, 50));
    EXPECT_NEAR(qRed(drawn.pixel(6, 4)), 128, 2);
}

TEST_F(PPTileImageDrawingTest, transparentPixelsShowACheckerboardOfTheBackground)
{
    // Zero-filled premultiplied pixels: wholly transparent.
    PPBitmapImage* image = keep(PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBPremultipliedFirst, 64, 64));
    ASSERT_TRUE(image);
    image->setCompleted();
    struct Case { QColor background; std::set<int> shades; };
    const Case cases[] = {{QColor(), {0, 25}}, {Qt::white, {229, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background.isValid() ? "white" : "black");
        if (c.background.isValid())
            image->setBackgroundColor(c.background);
        beginFrame({64, 64}, Qt::gray);
        image->drawInRect(QRectF(0, 0, 64, 64), QRectF(0, 0, 64, 64));
        const QImage frame = endFrame(c.background.isValid() ? QStringLiteral("viewer-checker-white")
                                                             : QStringLiteral("viewer-checker-black"));
        std::set<int> shades;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb pixel = frame.pixel(x, y);
                shades.insert(qRed(pixel));
                EXPECT_EQ(qRed(pixel), qGreen(pixel));
                EXPECT_EQ(qRed(pixel), qBlue(pixel));
            }
        EXPECT_EQ(shades, c.shades);
    }
}

TEST_F(PPTileImageDrawingTest, aReducedStillImageIsAveragedAndAMovingOneIsNot)
{
    // Columns alternately black and white.
    QImage stripes(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    PPBitmapImage* image = keep(PPBitmapImage::initWithImage(PPBitmapImage::kTypeRGBSkipFirst, stripes));
    ASSERT_TRUE(image);
    image->setCompleted();

    // At 50 %, placed a quarter pixel in: each view pixel's centre falls
    // on the centre of one black column, whose neighbours are white.
    const QRectF half(0.25, 0, 32, 32);
    struct Case { bool lowQuality; int least, most; const char* name; };
    const Case cases[] = {{false, 80, 175, "viewer-stripes-sampled"}, {true, 0, 12, "viewer-stripes-linear"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrame({40, 40}, Qt::red);
        image->drawInRect(half, QRectF(0, 0, 40, 40), c.lowQuality);
        const QImage frame = endFrame(QString::fromLatin1(c.name));
        for (int x = 2; x < 30; ++x) {
            const QRgb pixel = frame.pixel(x, 16);
            EXPECT_GE(qGreen(pixel), c.least) << "column " << x;
            EXPECT_LE(qGreen(pixel), c.most) << "column " << x;
        }
    }
}

} // namespace
