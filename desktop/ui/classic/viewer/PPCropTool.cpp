#include "PPCropTool.h"

#include "PPImage.h"
#include "PPImageView.h"

#include <QOpenGLFunctions_2_1>

#include <algorithm>
#include <cmath>
#include <cstdlib>

PPCropTool::PPCropTool(PPImageView* imageView)
    : PPEditingTool(imageView)
{
    if (PPImage* image = imageView ? imageView->image() : nullptr) {
        m_cropWidth = image->fullWidth();
        m_cropHeight = image->fullHeight();
    }
    m_originalCropWidth = m_cropWidth;
    m_originalCropHeight = m_cropHeight;
}

QSize PPCropTool::imageSize() const
{
    PPImage* image = view() ? view()->image() : nullptr;
    return image ? QSize(image->width(), image->height()) : QSize(0, 0);
}

bool PPCropTool::hasRatio() const
{
    // Both numbers: one alone would divide by zero.
    return m_mul != 0 && m_div != 0;
}

void PPCropTool::invalidateView() const
{
    if (view())
        view()->invalidate();
}

void PPCropTool::triggerPropertyChange() const
{
    if (PPImage* image = view() ? view()->image() : nullptr)
        image->triggerPropertyChangeAction();
}

QRectF PPCropTool::viewRect() const
{
    if (!view())
        return {};
    return PPMatrixTransformRect(view()->imageToViewTransformMatrix(),
                                 QRectF(m_cropX, m_cropY, m_cropWidth, m_cropHeight));
}

QPoint PPCropTool::pixelAt(QPointF point) const
{
    if (!view())
        return {};
    const QPointF pixel = PPMatrixApply(view()->viewToImageTransformMatrix(), point);
    return {int(std::trunc(pixel.x())), int(std::trunc(pixel.y()))};
}

void PPCropTool::setCrop(float mul, float div)
{
    m_mul = mul;
    m_div = div;
    const QSize image = imageSize();
    const int w = image.width();
    const int h = image.height();
    if (hasRatio()) {
        int width = 0;
        int height = 0;
        if (mul >= div) {
            width = w;
            height = int(std::trunc(float(w) * div / mul));
            if (height > h) {
                height = h;
                width = int(std::trunc(float(h) / div * mul));
            }
        } else {
            height = h;
            width = int(std::trunc(float(h) * mul / div));
            if (width > w) {
                width = w;
                height = int(std::trunc(float(w) / mul * div));
            }
        }
        m_cropWidth = width;
        m_cropHeight = height;
        m_cropX = w / 2 - width / 2;
        m_cropY = h / 2 - height / 2;
    } else if (m_cropWidth == m_originalCropWidth && m_cropHeight == m_originalCropHeight) {
        m_cropX = 0;
        m_cropY = 0;
        m_cropWidth = w;
        m_cropHeight = h;
    }
    invalidateView();
}

void PPCropTool::end()
{
    triggerPropertyChange();
}

int PPCropTool::findAreaForPosition(QPointF point) const
{
    if (m_cropWidth == 0)
        return Outside;
    const QRectF rect = viewRect();
    const double l = rect.x();
    const double t = rect.y();
    const double r = l + rect.width();
    const double b = t + rect.height();
    const double x = point.x();
    const double y = point.y();
    if (l + m_i <= x && x < r - m_i && t + m_i <= y && y < b - m_i)
        return Inside;
    if (!(l - m_o <= x && x < r + m_o && t - m_o <= y && y < b + m_o))
        return Outside;
    // Near a corner the top or bottom edge wins.
    if (t - m_o <= y && y < t + m_i)
        return TopEdge;
    if (b - m_i <= y && y < b + m_o)
        return BottomEdge;
    if (l - m_o <= x && x < l + m_i)
        return LeftEdge;
    if (r - m_i <= x && x < r + m_o)
        return RightEdge;
    return Outside;
}

std::optional<Qt::CursorShape> PPCropTool::cursor() const
{
    if (isClicking())
        return std::nullopt;
    if (m_cropWidth == 0 || m_cropHeight == 0)
        return Qt::CrossCursor;
    switch (m_area) {
    case Inside: return Qt::OpenHandCursor;
    case TopEdge:
    case BottomEdge: return Qt::SizeVerCursor;
    case LeftEdge:
    case RightEdge: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
    }
}

void PPCropTool::mouseMovedTo(QPointF point, QPointF)
{
    const int area = findAreaForPosition(point);
    if (area != m_area) {
        m_area = area;
        invalidateView();
    }
}

void PPCropTool::mouseDownAt(QPointF point)
{
    PPEditingTool::mouseDownAt(point);
    m_area = findAreaForPosition(point);
    const QPoint pixel = pixelAt(point);
    const QRectF rect = viewRect();
    const float l = float(rect.x());
    const float t = float(rect.y());
    const float rightmost = float(rect.x() + rect.width() - 1);
    const float bottommost = float(rect.y() + rect.height() - 1);
    switch (m_area) {
    case Inside:
        m_offsX = float(m_cropX - pixel.x());
        m_offsY = float(m_cropY - pixel.y());
        m_mode = MovingRectangle;
        break;
    case TopEdge:
        m_startY = m_cropY + m_cropHeight - 1;
        m_offsY = t - float(point.y());
        m_mode = MovingTopOrBottom;
        break;
    case BottomEdge:
        m_startY = m_cropY;
        m_offsY = bottommost - float(point.y());
        m_mode = MovingTopOrBottom;
        break;
    case LeftEdge:
        m_startX = m_cropX + m_cropWidth - 1;
        m_offsX = l - float(point.x());
        m_mode = MovingLeftOrRight;
        break;
    case RightEdge:
        m_startX = m_cropX;
        m_offsX = rightmost - float(point.x());
        m_mode = MovingLeftOrRight;
        break;
    default:
        // A press outside does not start a new rectangle.
        break;
    }
    triggerPropertyChange();
}

void PPCropTool::mouseDraggedTo(QPointF point, QPointF)
{
    const QSize image = imageSize();
    const int w = image.width();
    const int h = image.height();
    switch (m_mode) {
    case MovingTopOrBottom: {
        const int row = pixelAt(QPointF(point.x(), point.y() + m_offsY)).y();
        m_cropY = std::min(row, m_startY);
        m_cropHeight = std::abs(m_startY - row) + 1;
        if (m_cropY < 0) {
            m_cropHeight += m_cropY;
            m_cropY = 0;
        }
        if (m_cropY + m_cropHeight > h)
            m_cropHeight = h - m_cropY;
        if (hasRatio()) {
            m_cropWidth = int(std::trunc(float(m_cropHeight) * m_mul / m_div));
            if (m_cropX + m_cropWidth > w) {
                m_cropWidth = w - m_cropX;
                m_cropHeight = int(std::trunc(float(w - m_cropX) * m_div / m_mul));
            }
        }
        invalidateView();
        break;
    }
    case MovingLeftOrRight: {
        // At a ratio, the grab offset counts only while the rectangle has
        // room below: once its height is held by the image's bottom, the
        // edge follows the pointer itself.
        const bool offset = !hasRatio() || m_cropY + m_cropHeight < h;
        const int column = pixelAt(QPointF(point.x() + (offset ? m_offsX : 0.0f), point.y())).x();
        m_cropX = std::min(column, m_startX);
        m_cropWidth = std::abs(m_startX - column) + 1;
        if (m_cropX < 0) {
            m_cropWidth += m_cropX;
            m_cropX = 0;
        }
        if (m_cropX + m_cropWidth > w)
            m_cropWidth = w - m_cropX;
        if (hasRatio()) {
            m_cropHeight = int(std::trunc(float(m_cropWidth) * m_div / m_mul));
            if (m_cropY + m_cropHeight > h) {
                m_cropHeight = h - m_cropY;
                m_cropWidth = int(std::trunc(float(h - m_cropY) * m_mul / m_div));
            }
        }
        invalidateView();
        break;
    }
    case MovingRectangle: {
        const QPoint pixel = pixelAt(point);
        m_cropX = std::max(int(std::trunc(m_offsX + float(pixel.x()))), 0);
        m_cropY = std::max(int(std::trunc(m_offsY + float(pixel.y()))), 0);
        if (m_cropX + m_cropWidth > w)
            m_cropX = w - m_cropWidth;
        if (m_cropY + m_cropHeight > h)
            m_cropY = h - m_cropHeight;
        invalidateView();
        break;
    }
    default:
        break;
    }
    triggerPropertyChange();
}

void PPCropTool::mouseUpAt(QPointF point)
{
    PPEditingTool::mouseUpAt(point);
    m_mode = None;
    m_area = findAreaForPosition(point);
    invalidateView();
    triggerPropertyChange();
}

void PPCropTool::draw()
{
    QOpenGLFunctions_2_1* gl = view() ? view()->gl() : nullptr;
    if (!gl || m_cropWidth == 0)
        return;
    const QRectF rect = viewRect();
    const float l = float(rect.x());
    const float t = float(rect.y());
    const float r = float(rect.x() + rect.width());
    const float b = float(rect.y() + rect.height());
    const QRect imageRect = view()->imageRect();
    const float x = float(imageRect.x());
    const float y = float(imageRect.y());
    const float right = float(imageRect.x() + imageRect.width());
    const float bottom = float(imageRect.y() + imageRect.height());

    auto quad = [gl](float x0, float y0, float x1, float y1) {
        if (x1 <= x0 || y1 <= y0)
            return;
        gl->glVertex2f(x0, y0);
        gl->glVertex2f(x1, y0);
        gl->glVertex2f(x1, y1);
        gl->glVertex2f(x0, y1);
    };

    gl->glDisable(GL_TEXTURE_2D);
    gl->glEnable(GL_BLEND);
    // The frame buffer's own alpha stays as the image left it, so that the
    // dimmed bands do not make the view see-through.
    gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl->glBegin(GL_QUADS);
    gl->glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    quad(x, y, l, bottom);
    quad(r, y, right, bottom);
    quad(l, y, r, t);
    quad(l, b, r, bottom);

    gl->glColor4f(0.58f, 0.79f, 0.3f, 1.0f);
    for (const float row : {t - 1, t})
        quad(l - 1, row, r, row + 1);
    for (const float row : {b, b - 1})
        quad(l, row, r - 1, row + 1);
    for (const float column : {l - 1, l, r - 1, r})
        quad(column, t, column + 1, b + 1);

    const float centreX = l + (r - l) / 2;
    const float centreY = b - (b - t) / 2;
    for (const QPointF handle : {QPointF(centreX, t), QPointF(centreX, b), QPointF(l, centreY), QPointF(r, centreY)})
        quad(float(handle.x()) - 4, float(handle.y()) - 4, float(handle.x()) + 4, float(handle.y()) + 4);
    gl->glEnd();
    gl->glDisable(GL_BLEND);
}
