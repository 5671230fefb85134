#include "PPImageView.h"

#include "PPColorGL.h"
#include "PPEditingTool.h"
#include "PPImage.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <array>
#include <chrono>
#include <cmath>

#ifndef GL_TEXTURE_RECTANGLE_EXT
#define GL_TEXTURE_RECTANGLE_EXT 0x84F5
#endif

namespace {

using namespace std::chrono_literals;

// Rounded, not truncated: a step of a truncated sixtieth would always lose
// its last point to the truncation of the distance.
constexpr auto kImageViewScrollInterval = std::chrono::round<OBLClock::Duration>(std::chrono::duration<double>(1.0 / 60));
constexpr auto kImageViewHideCursorDelay = 2s;

// The grip: three diagonal ridges towards the corner, each a light line
// over a dark one, on transparent pixels (blue, green, red, alpha).
std::array<unsigned char, PPImageView::kResizeGripSide * PPImageView::kResizeGripSide * 4> imageViewGripPixels()
{
    std::array<unsigned char, PPImageView::kResizeGripSide * PPImageView::kResizeGripSide * 4> pixels{};
    constexpr int side = PPImageView::kResizeGripSide;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int diagonal = x + y;
            unsigned char shade = 0;
            unsigned char alpha = 0;
            for (const int ridge : {17, 22, 27}) {
                if (diagonal == ridge) {
                    shade = 255;
                    alpha = 200;
                } else if (diagonal == ridge + 1) {
                    shade = 90;
                    alpha = 200;
                }
            }
            unsigned char* pixel = &pixels[std::size_t((y * side + x) * 4)];
            pixel[0] = pixel[1] = pixel[2] = shade;
            pixel[3] = alpha;
        }
    return pixels;
}

} // namespace

PPImageView::PPImageView(QWidget* parent)
    : QOpenGLWidget(parent)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapInterval(1);
    setFormat(format);
    // Only the invalidated draw clears the whole frame; others draw over it.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Keys reach the view only when its page forwards them.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    m_model.width = width();
    m_model.height = height();
}

PPImageView::~PPImageView()
{
    stopScrolling();
    cancelHideCursor();
    releaseGL();
    // The base class ends the context after this part of the view is gone.
    if (context())
        disconnect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &PPImageView::releaseGL);
    const bool current = context() && context()->isValid();
    if (current)
        makeCurrent();
    m_tool.reset();
    if (m_image && m_image->delegate() == this)
        m_image->setDelegate(nullptr);
    // The image's tiles go with the context current when the view held it last.
    m_image.reset();
    if (current)
        doneCurrent();
}

QSize PPImageView::imageSize() const
{
    return m_image ? QSize(m_image->width(), m_image->height()) : QSize();
}

QPointF PPImageView::pointerPosition() const
{
    return QPointF(mapFromGlobal(QCursor::pos()));
}

void PPImageView::zoom(double factor)
{
    if (!m_image)
        return;
    liveModel().zoom(factor, imageSize());
    imageSizeDidChange();
}

void PPImageView::zoomToActual()
{
    zoom(1.0);
}

void PPImageView::zoomToFit()
{
    if (!m_image)
        return;
    liveModel().zoomToFit(imageSize());
    imageSizeDidChange();
}

void PPImageView::rotateLeft()
{
    turn(8);
}

void PPImageView::rotateRight()
{
    turn(6);
}

void PPImageView::turn(PPOrientation applied)
{
    if (!m_image)
        return;
    m_image->setOrientation(PPOrientationCompose(m_image->orientation(), applied));
    liveModel().imageDidTurn(imageSize());
    imageSizeDidChange();
}

void PPImageView::setImageSize(double width, double height)
{
    liveModel().setImageSize(width, height);
    imageSizeDidChange();
}

void PPImageView::imageSizeDidChange()
{
    invalidate();
    // Once the size has settled, the tool looks at the pointer again.
    m_hops.later([this] { invalidateTool(); });
}

void PPImageView::ppImageLoadingProgress(PPImage*)
{
    update();
}

void PPImageView::ppImageDidChange(PPImage* image)
{
    invalidate();
    if (m_delegate)
        m_delegate->ppImageViewImageDidChange(this, image);
}

void PPImageView::ppImageSizeDidChange(PPImage* image)
{
    if (m_delegate)
        m_delegate->ppImageViewImageSizeDidChange(this, image);
}

void PPImageView::ppImagePropertiesDidChange(PPImage* image)
{
    if (m_delegate)
        m_delegate->ppImageViewImagePropertiesDidChange(this, image);
}

void PPImageView::invalidate()
{
    m_invalidated = true;
    update();
}

void PPImageView::invalidateTool()
{
    const QPointF point = pointerPosition();
    if (m_tool) {
        if (m_clicking)
            m_tool->mouseDraggedTo(point, QPointF(0, 0));
        else
            m_tool->mouseMovedTo(point, QPointF(0, 0));
    }
    updateCursorForMousePosition(point);
}

void PPImageView::invalidateImageAndTool()
{
    invalidate();
    invalidateTool();
}

void PPImageView::updateCursorForMousePosition(QPointF point)
{
    bool inside = m_clicking;
    if (!inside) {
        const QRectF bounds(0, 0, width(), height());
        inside = bounds.contains(point);
        if (inside && m_drawresize) {
            const QRectF corner(width() - kResizeCornerSide, height() - kResizeCornerSide, kResizeCornerSide,
                                kResizeCornerSide);
            inside = !corner.contains(point);
        }
    }
    if (inside) {
        if (m_tool) {
            if (const std::optional<Qt::CursorShape> shape = m_tool->cursor()) {
                m_cursorShape = *shape;
                applyCursor();
            }
        }
    } else if (m_inside) {
        m_cursorShape = Qt::ArrowCursor;
        applyCursor();
    }
    m_inside = inside;
}

void PPImageView::applyCursor()
{
    setCursor(m_cursorHidden ? Qt::BlankCursor : m_cursorShape);
}

void PPImageView::setFocus(QPointF point)
{
    if (liveModel().setFocus(point))
        invalidateImageAndTool();
}

QRect PPImageView::imageRect() const
{
    return model().imageRect(imageSize());
}

PPMatrix PPImageView::imageToViewTransformMatrix() const
{
    return model().imageToViewTransformMatrix(imageSize());
}

PPMatrix PPImageView::viewToImageTransformMatrix() const
{
    return model().viewToImageTransformMatrix(imageSize());
}

void PPImageView::setImage(std::shared_ptr<PPImage> image)
{
    if (m_image && m_image->delegate() == this)
        m_image->setDelegate(nullptr);
    if (image != m_image) {
        // The old image's tiles belong to this view's context: let them go
        // with it current.
        const bool current = m_gl && context() && context()->isValid();
        if (current)
            makeCurrent();
        m_image = std::move(image);
        if (current)
            doneCurrent();
    }
    if (m_image)
        m_image->setDelegate(this);
    invalidate();
}

void PPImageView::setTool(std::shared_ptr<PPEditingTool> tool)
{
    if (tool == m_tool)
        return;
    std::shared_ptr<PPEditingTool> old = std::exchange(m_tool, std::move(tool));
    if (old)
        old->end();
    old.reset();
    if (m_tool)
        m_tool->begin();
    invalidateImageAndTool();
}

void PPImageView::setCursorShouldHide(bool hide)
{
    m_hidecursor = hide;
    m_cursorHidden = hide;
    applyCursor();
    if (!hide)
        cancelHideCursor();
}

void PPImageView::hideCursor()
{
    m_hidetimer = 0;
    m_cursorHidden = true;
    applyCursor();
}

void PPImageView::cancelHideCursor()
{
    if (m_hidetimer && m_clock)
        m_clock->stopTimer(m_hidetimer);
    m_hidetimer = 0;
}

QImage PPImageView::copyGLtoQuartz()
{
    return grabFramebuffer();
}

void PPImageView::resizeEvent(QResizeEvent* event)
{
    QOpenGLWidget::resizeEvent(event);
    reshape();
}

void PPImageView::reshape()
{
    model();
    m_invalidated = true;
}

const PPImageViewModel& PPImageView::model() const
{
    // A view that has not been shown gets no resize events, yet its page
    // may zoom and fit before it shows it: the size is taken when used.
    if (m_model.width != width() || m_model.height != height())
        m_model.setViewSize(width(), height());
    return m_model;
}

PPImageViewModel& PPImageView::liveModel()
{
    model();
    return m_model;
}

void PPImageView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: m_left = true; break;
    case Qt::Key_Right: m_right = true; break;
    case Qt::Key_Down: m_down = true; break;
    case Qt::Key_Up: m_up = true; break;
    default: QOpenGLWidget::keyPressEvent(event); return;
    }
    if (m_left || m_right || m_up || m_down)
        startScrolling();
}

void PPImageView::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats as release and press pairs here; only the real
    // release ends the scrolling.
    bool* flag = nullptr;
    switch (event->key()) {
    case Qt::Key_Left: flag = &m_left; break;
    case Qt::Key_Right: flag = &m_right; break;
    case Qt::Key_Down: flag = &m_down; break;
    case Qt::Key_Up: flag = &m_up; break;
    default: QOpenGLWidget::keyReleaseEvent(event); return;
    }
    if (event->isAutoRepeat())
        return;
    *flag = false;
    if (!m_left && !m_right && !m_up && !m_down)
        stopScrolling();
}

void PPImageView::startScrolling()
{
    if (m_scrolltimer)
        return;
    m_clock = OBLClock::current();
    m_prevtime = m_clock->now();
    m_scrolltimer = m_clock->startTimer(kImageViewScrollInterval, OBLClock::TimerThread::Main, [this] { scroll(); },
                                        kImageViewScrollInterval);
    m_lowquality = true;
}

void PPImageView::stopScrolling()
{
    if (!m_scrolltimer)
        return;
    m_clock->stopTimer(m_scrolltimer);
    m_scrolltimer = 0;
    m_lowquality = false;
    invalidate();
}

void PPImageView::scroll()
{
    const OBLClock::TimePoint now = m_clock->now();
    const int step = int(std::trunc(std::chrono::duration<double>(now - m_prevtime).count() * kKeyboardScrollSpeed));
    m_prevtime = now;
    int dx = 0;
    int dy = 0;
    if (m_left)
        dx -= step;
    if (m_right)
        dx += step;
    if (m_up)
        dy -= step;
    if (m_down)
        dy += step;
    if (liveModel().scrollBy(dx, dy))
        invalidateImageAndTool();
}

void PPImageView::mouseDown(QPointF point, int clickCount)
{
    m_clicking = true;
    m_lowquality = true;
    if (m_tool) {
        if (clickCount == 2)
            m_tool->mouseDoubleClickedAt(point);
        else
            m_tool->mouseDownAt(point);
    }
    updateCursorForMousePosition(point);
}

void PPImageView::mousePressEvent(QMouseEvent* event)
{
    m_lastMousePosition = event->position();
    if (event->button() == Qt::LeftButton) {
        mouseDown(event->position(), 1);
    } else if (event->button() == Qt::RightButton) {
        if (m_contextMenuDelegate)
            m_contextMenuDelegate->contextMenu(this, event);
    } else {
        QOpenGLWidget::mousePressEvent(event);
    }
}

void PPImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_lastMousePosition = event->position();
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position(), 2);
    else
        QOpenGLWidget::mouseDoubleClickEvent(event);
}

void PPImageView::mouseReleaseEvent(QMouseEvent* event)
{
    m_lastMousePosition = event->position();
    if (event->button() != Qt::LeftButton) {
        QOpenGLWidget::mouseReleaseEvent(event);
        return;
    }
    m_clicking = false;
    m_lowquality = false;
    if (m_tool)
        m_tool->mouseUpAt(event->position());
    updateCursorForMousePosition(event->position());
    // The still image again at full quality.
    invalidate();
}

void PPImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    const QPointF relative = m_lastMousePosition ? point - *m_lastMousePosition : QPointF(0, 0);
    m_lastMousePosition = point;
    // Hidden until the mouse moves.
    if (m_cursorHidden) {
        m_cursorHidden = false;
        applyCursor();
    }
    if (event->buttons() & Qt::LeftButton) {
        if (m_tool)
            m_tool->mouseDraggedTo(point, relative);
        updateCursorForMousePosition(point);
        return;
    }
    if (m_tool)
        m_tool->mouseMovedTo(point, relative);
    updateCursorForMousePosition(point);
    if (m_hidecursor) {
        cancelHideCursor();
        m_clock = OBLClock::current();
        m_hidetimer = m_clock->startTimer(kImageViewHideCursorDelay, OBLClock::TimerThread::Main,
                                          [this] { hideCursor(); });
    }
}

void PPImageView::leaveEvent(QEvent* event)
{
    m_lastMousePosition.reset();
    m_cursorShape = Qt::ArrowCursor;
    applyCursor();
    QOpenGLWidget::leaveEvent(event);
}

void PPImageView::wheelEvent(QWheelEvent* event)
{
    // One wheel unit is one notch (120 eighths of a degree).
    const QPointF delta = QPointF(event->angleDelta()) / 120.0;
    if (liveModel().scrollWheel(delta.x(), delta.y()))
        invalidateImageAndTool();
    event->accept();
}

void PPImageView::releaseGL()
{
    if (!m_gl)
        return;
    if (m_resizetex && context() && context()->isValid()) {
        makeCurrent();
        m_gl->glDeleteTextures(1, &m_resizetex);
        doneCurrent();
    }
    m_resizetex = 0;
    m_gl = nullptr;
}

void PPImageView::initializeGL()
{
    m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    if (!m_gl)
        return;
    // The widget's context goes when the view leaves its window (a
    // reparenting, the window's end) and a new one comes when it is shown
    // again: its functions and textures go with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &PPImageView::releaseGL);
    const auto pixels = imageViewGripPixels();
    m_gl->glGenTextures(1, &m_resizetex);
    m_gl->glBindTexture(GL_TEXTURE_2D, m_resizetex);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_gl->glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    m_gl->glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    m_gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kResizeGripSide, kResizeGripSide, 0, GL_BGRA,
                       GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void PPImageView::paintGL()
{
    if (!m_gl)
        return;
    const qreal ratio = devicePixelRatioF();
    const int viewWidth = width();
    const int viewHeight = height();
    const QRect rect = imageRect();
    if (m_invalidated || !m_image) {
        m_invalidated = false;
        m_gl->glViewport(0, 0, int(viewWidth * ratio), int(viewHeight * ratio));
        PPColorGL::glSetForClear(m_gl, m_backgroundColor);
        m_gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    const QRect area = rect.intersected(QRect(0, 0, viewWidth, viewHeight));
    // Nothing of the image in sight: no projection can be made of it.
    if (!area.isEmpty()) {
        m_gl->glViewport(int(area.x() * ratio), int((viewHeight - area.y() - area.height()) * ratio),
                         int(area.width() * ratio), int(area.height() * ratio));
        m_gl->glMatrixMode(GL_PROJECTION);
        m_gl->glLoadIdentity();
        m_gl->glOrtho(area.x(), area.x() + area.width(), area.y() + area.height(), area.y(), -1, 1);
        m_gl->glMatrixMode(GL_MODELVIEW);
        m_gl->glLoadIdentity();
        if (m_image)
            m_image->drawInRect(QRectF(rect), QRectF(area), m_lowquality);
        if (m_tool)
            m_tool->draw();
    }
    if (m_drawresize)
        drawResizeHandle();
    m_gl->glFlush();
}

void PPImageView::drawResizeHandle()
{
    if (!m_resizetex)
        return;
    const qreal ratio = devicePixelRatioF();
    const int w = width();
    const int h = height();
    m_gl->glViewport(0, 0, int(w * ratio), int(h * ratio));
    m_gl->glMatrixMode(GL_PROJECTION);
    m_gl->glLoadIdentity();
    m_gl->glOrtho(0, w, h, 0, -1, 1);
    m_gl->glMatrixMode(GL_MODELVIEW);
    m_gl->glLoadIdentity();
    m_gl->glEnable(GL_BLEND);
    m_gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_gl->glDisable(GL_TEXTURE_RECTANGLE_EXT);
    m_gl->glEnable(GL_TEXTURE_2D);
    m_gl->glBindTexture(GL_TEXTURE_2D, m_resizetex);
    m_gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float left = float(w - kResizeGripSide);
    const float top = float(h - kResizeGripSide);
    m_gl->glBegin(GL_QUADS);
    m_gl->glTexCoord2f(0, 0);
    m_gl->glVertex2f(left, top);
    m_gl->glTexCoord2f(1, 0);
    m_gl->glVertex2f(float(w), top);
    m_gl->glTexCoord2f(1, 1);
    m_gl->glVertex2f(float(w), float(h));
    m_gl->glTexCoord2f(0, 1);
    m_gl->glVertex2f(left, float(h));
    m_gl->glEnd();
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_gl->glDisable(GL_TEXTURE_2D);
    m_gl->glDisable(GL_BLEND);
}
