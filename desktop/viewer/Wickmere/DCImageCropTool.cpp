#include "DCImageCropTool.h"

#include "DCEditableImage.h"
#include "PCLogControl.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct CropRatio
{
    double width;
    double height;
    const char* description;
};

// Indexed by type; the free type has no ratio.
constexpr CropRatio cropRatios[] = {
    {0, 0, "Custom"},   {1, 1, "2 x 2"},  {2, 3, "2 x 3"},    {3, 5, "3 x 5"}, {4, 3, "4 x 3"},
    {5, 7, "5 x 7"},    {8, 10, "8 x 10"}, {210, 297, "A4"}, {16, 9, "16 x 9"},
};

bool isFixedRatio(int type)
{
    return type > DCImageCropTool::cropFree && type < int(std::size(cropRatios));
}

const QColor& borderColour()
{
    static const QColor colour = QColor::fromRgbF(0.157f, 0.686f, 1.0f, 1.0f);
    return colour;
}

// Whole points for the dimming: add a half and cut.
double wholePoints(double value)
{
    return double(int(value + 0.5));
}

void fillWhole(QPainter* painter, double x, double y, double width, double height, const QColor& colour)
{
    painter->fillRect(QRectF(wholePoints(x), wholePoints(y), wholePoints(width), wholePoints(height)), colour);
}

} // namespace

DCImageCropTool::DCImageCropTool() = default;

QString DCImageCropTool::descriptionForImageCropType(int type)
{
    if (type < 0 || type >= int(std::size(cropRatios))) {
        // A caller's fault, but no reason to end the program over a label.
        PCLogControl::outputLogFormat(PCLogControl::levelError, "descriptionForImageCropType: type %d no support!",
                                      type);
        return {};
    }
    return QString::fromLatin1(cropRatios[type].description);
}

QString DCImageCropTool::imageEditToolDescription() const
{
    return QStringLiteral("Crop");
}

void DCImageCropTool::active()
{
    if (!currentImg())
        return;
    DCImageEditTool::active();
    m_cropRect = QRectF();
}

void DCImageCropTool::deactive()
{
    m_cropRect = QRectF();
    DCImageEditTool::deactive();
}

void DCImageCropTool::resetCropType(int type)
{
    if (type == m_type)
        return;
    m_type = type;
    m_cropRect = QRectF();
}

void DCImageCropTool::imageEditorViewDidResized(const OBLNotification&)
{
    if (currentImg())
        m_scaleBeforeResize = currentImg()->scaleX();
}

void DCImageCropTool::resetCropRectInRect(const QRectF& rect, int withMouseHitLocation, const QPointF& andLockPoint)
{
    if (!currentImg())
        return;
    if (!isFixedRatio(m_type)) {
        m_cropRect = rect;
        return;
    }
    const CropRatio& ratio = cropRatios[m_type];
    const double wanted = ratio.width / ratio.height;
    const double given = rect.width() / rect.height();
    QSizeF size = rect.size();
    if (given > wanted)
        size = QSizeF(rect.height() * ratio.width / ratio.height, rect.height());
    else if (given < wanted)
        size = QSizeF(rect.width(), rect.width() * ratio.height / ratio.width);

    const double width = size.width();
    const double height = size.height();
    const QPointF& lock = andLockPoint;
    switch (withMouseHitLocation) {
    case hitInside: {
        const QPointF center = rect.center();
        m_cropRect = QRectF(center.x() - width / 2, center.y() - height / 2, width, height);
        break;
    }
    case hitTopLeft:
        m_cropRect = QRectF(lock.x() - width, lock.y(), width, height);
        break;
    case hitBottomLeft:
        m_cropRect = QRectF(lock.x() - width, lock.y() - height, width, height);
        break;
    case hitTopRight:
        m_cropRect = QRectF(lock.x(), lock.y(), width, height);
        break;
    case hitBottomRight:
        m_cropRect = QRectF(lock.x(), lock.y() - height, width, height);
        break;
    default:
        // An edge keeps a fixed ratio as it is.
        break;
    }
}

void DCImageCropTool::cornerAnchorCreateNewCropRectByMouseHitLocation(int location, const QPointF& withHitPoint,
                                                                      const QPointF& andLockPoint)
{
    const QPointF& hit = withHitPoint;
    const QPointF& lock = andLockPoint;
    const QRectF rect(std::min(hit.x(), lock.x()), std::min(hit.y(), lock.y()), float(std::fabs(hit.x() - lock.x())),
                      float(std::fabs(hit.y() - lock.y())));
    resetCropRectInRect(rect, location, lock);
}

void DCImageCropTool::centerAnchorCreateNewCropRectByMouseHitLocation(int location, const QPointF& withHitPoint)
{
    const QPointF& hit = withHitPoint;
    const double x = m_cropRect.x();
    const double y = m_cropRect.y();
    const double width = m_cropRect.width();
    const double height = m_cropRect.height();
    QRectF rect(0, 0, 0, 0);
    switch (location) {
    case hitTopCenter:
        rect = QRectF(x, y, width, float(std::fabs(hit.y() - y)));
        break;
    case hitBottomCenter:
        rect = QRectF(x, hit.y(), width, y + height - hit.y());
        break;
    case hitLeftCenter:
        rect = QRectF(hit.x(), y, x + width - hit.x(), height);
        break;
    case hitRightCenter:
        rect = QRectF(x, y, float(std::fabs(hit.x() - x)), height);
        break;
    default:
        break;
    }
    resetCropRectInRect(rect, location, QPointF(0, 0));
}

void DCImageCropTool::actionForMoveWithMouseHitLocationPointDeltaX(double deltaX, double andDeltaY)
{
    if (!currentImg())
        return;
    const QRectF visible = currentImg()->visiableRect();
    // The event's y grows downwards, the canvas's upwards.
    double x = m_cropRect.x() + deltaX;
    double y = m_cropRect.y() - andDeltaY;
    x = std::max(x, visible.x());
    y = std::max(y, visible.y());
    x = std::min(x, visible.x() + visible.width() - m_cropRect.width());
    y = std::min(y, visible.y() + visible.height() - m_cropRect.height());
    m_cropRect.moveTo(x, y);
}

void DCImageCropTool::actionForTopLeftWithMouseHitLocation(const QPointF& point)
{
    cornerAnchorCreateNewCropRectByMouseHitLocation(hitTopLeft, point,
                                                    QPointF(m_cropRect.x() + m_cropRect.width(), m_cropRect.y()));
}

void DCImageCropTool::actionForBottomLeftWithMouseHitLocation(const QPointF& point)
{
    cornerAnchorCreateNewCropRectByMouseHitLocation(
        hitBottomLeft, point, QPointF(m_cropRect.x() + m_cropRect.width(), m_cropRect.y() + m_cropRect.height()));
}

void DCImageCropTool::actionForTopRightWithMouseHitLocation(const QPointF& point)
{
    cornerAnchorCreateNewCropRectByMouseHitLocation(hitTopRight, point, QPointF(m_cropRect.x(), m_cropRect.y()));
}

void DCImageCropTool::actionForBottomRightWithMouseHitLocation(const QPointF& point)
{
    cornerAnchorCreateNewCropRectByMouseHitLocation(hitBottomRight, point,
                                                    QPointF(m_cropRect.x(), m_cropRect.y() + m_cropRect.height()));
}

void DCImageCropTool::actionForTopCenterWithMouseHitLocation(const QPointF& point)
{
    centerAnchorCreateNewCropRectByMouseHitLocation(hitTopCenter, point);
}

void DCImageCropTool::actionForBottomCenterWithMouseHitLocation(const QPointF& point)
{
    centerAnchorCreateNewCropRectByMouseHitLocation(hitBottomCenter, point);
}

void DCImageCropTool::actionForLeftCenterWithMouseHitLocation(const QPointF& point)
{
    centerAnchorCreateNewCropRectByMouseHitLocation(hitLeftCenter, point);
}

void DCImageCropTool::actionForRightCenterWithMouseHitLocation(const QPointF& point)
{
    centerAnchorCreateNewCropRectByMouseHitLocation(hitRightCenter, point);
}

QPointF DCImageCropTool::fitinMouseHitLocationPointBy(int location, const QPointF& andHitPoint) const
{
    const QRectF visible = currentImg() ? currentImg()->visiableRect() : QRectF();
    double x = std::clamp(andHitPoint.x(), visible.x(), std::max(visible.x(), visible.x() + visible.width()));
    double y = std::clamp(andHitPoint.y(), visible.y(), std::max(visible.y(), visible.y() + visible.height()));
    const double left = m_cropRect.x();
    const double right = m_cropRect.x() + m_cropRect.width();
    const double bottom = m_cropRect.y();
    const double top = m_cropRect.y() + m_cropRect.height();
    // Never past the far edge, and never thinner than a point.
    if (location == hitTopLeft || location == hitBottomLeft || location == hitLeftCenter)
        x = std::min(x, right - 1);
    if (location == hitTopRight || location == hitBottomRight || location == hitRightCenter)
        x = std::max(x, left + 1);
    if (location == hitTopLeft || location == hitTopRight || location == hitTopCenter)
        y = std::max(y, bottom + 1);
    if (location == hitBottomLeft || location == hitBottomRight || location == hitBottomCenter)
        y = std::min(y, top - 1);
    return {x, y};
}

bool DCImageCropTool::isEdited() const
{
    const auto& image = currentImg();
    if (!image || (m_cropRect.width() == 0 && m_cropRect.height() == 0))
        return false;
    const double scale = image->scaleX();
    const QSizeF edited = image->editedImageSize();
    return m_cropRect.width() / scale != edited.width() || m_cropRect.height() / scale != edited.height();
}

void DCImageCropTool::placeInitialCrop()
{
    if (m_cropRect.width() == 0 && m_cropRect.height() == 0)
        resetCropRectInRect(currentImg()->visiableRect(), hitInside, QPointF(0, 0));
}

void DCImageCropTool::drawWithContext(QPainter* context, const QRectF&)
{
    const auto& image = currentImg();
    if (!image || !context)
        return;
    placeInitialCrop();
    if (m_scaleBeforeResize != 0) {
        const double factor = image->scaleX() / m_scaleBeforeResize;
        m_cropRect = QRectF(m_cropRect.x() * factor, m_cropRect.y() * factor, m_cropRect.width() * factor,
                            m_cropRect.height() * factor);
        m_scaleBeforeResize = 0;
    }

    const QRectF visible = image->visiableRect();
    const double visibleLeft = visible.x();
    const double visibleRight = visible.x() + visible.width();
    const double visibleBottom = visible.y();
    const double visibleTop = visible.y() + visible.height();
    const double left = m_cropRect.x();
    const double right = m_cropRect.x() + m_cropRect.width();
    const double bottom = m_cropRect.y();
    const double top = m_cropRect.y() + m_cropRect.height();

    context->save();
    // Four strips that cover the visible image outside the crop once each.
    const QColor dim = QColor::fromRgbF(0, 0, 0, 0.5);
    fillWhole(context, visibleLeft, bottom, left - visibleLeft, visibleTop - bottom, dim);
    fillWhole(context, visibleLeft, visibleBottom, right - visibleLeft, bottom - visibleBottom, dim);
    fillWhole(context, left, top, visibleRight - left, visibleTop - top, dim);
    fillWhole(context, right, visibleBottom, visibleRight - right, top - visibleBottom, dim);

    QPen border(borderColour());
    border.setWidthF(2.0);
    context->setPen(border);
    context->setBrush(Qt::NoBrush);
    context->drawRect(m_cropRect);

    // The squares sit inside the crop; the hit discs are centred on the
    // corner and midpoints.
    const double r = anchorRadius();
    const double x = m_cropRect.x();
    const double y = m_cropRect.y();
    const double w = m_cropRect.width();
    const double h = m_cropRect.height();
    const QPointF corners[] = {{x, y + h - r}, {x, y}, {x + w - r, y + h - r}, {x + w - r, y}};
    for (const QPointF& origin : corners)
        context->fillRect(QRectF(origin, QSizeF(r, r)), borderColour());
    if (m_type == cropFree) {
        const QPointF midpoints[] = {{x + w / 2 - r / 2, y + h - r},
                                     {x + w / 2 - r / 2, y},
                                     {x, y + h / 2 - r / 2},
                                     {x + w - r, y + h / 2 - r / 2}};
        for (const QPointF& origin : midpoints)
            context->fillRect(QRectF(origin, QSizeF(r, r)), borderColour());
    }
    context->restore();
}

int DCImageCropTool::hitLocationAt(const QPointF& point) const
{
    const double x = m_cropRect.x();
    const double y = m_cropRect.y();
    const double w = m_cropRect.width();
    const double h = m_cropRect.height();
    // The first hit wins; edge midpoints are grabbed for every type, drawn
    // or not.
    const std::pair<int, QPointF> anchors[] = {
        {hitTopLeft, {x, y + h}},           {hitBottomLeft, {x, y}},
        {hitTopRight, {x + w, y + h}},      {hitBottomRight, {x + w, y}},
        {hitTopCenter, {x + w / 2, y + h}}, {hitBottomCenter, {x + w / 2, y}},
        {hitLeftCenter, {x, y + h / 2}},    {hitRightCenter, {x + w, y + h / 2}},
    };
    for (const auto& [location, anchor] : anchors) {
        if (isMouseHitLocation(point, anchor))
            return location;
    }
    if (point.x() >= x && point.x() < x + w && point.y() >= y && point.y() < y + h)
        return hitInside;
    return hitNothing;
}

bool DCImageCropTool::handleMouseDown(QMouseEvent* event)
{
    if (!event)
        return false;
    beginEventDeltas(event);
    m_mouseHitLocation = hitLocationAt(canvasPointOfEvent(event));
    return m_mouseHitLocation != hitNothing;
}

QPointF DCImageCropTool::dragTo(const QPointF& point, const QPointF& delta)
{
    switch (m_mouseHitLocation) {
    case hitInside:
        actionForMoveWithMouseHitLocationPointDeltaX(delta.x(), delta.y());
        return {0, 0};
    case hitTopLeft:
    case hitBottomLeft:
    case hitTopRight:
    case hitBottomRight:
    case hitTopCenter:
    case hitBottomCenter:
    case hitLeftCenter:
    case hitRightCenter:
        break;
    default:
        return {0, 0};
    }
    const QPointF limited = fitinMouseHitLocationPointBy(m_mouseHitLocation, point);
    switch (m_mouseHitLocation) {
    case hitTopLeft:
        actionForTopLeftWithMouseHitLocation(limited);
        break;
    case hitBottomLeft:
        actionForBottomLeftWithMouseHitLocation(limited);
        break;
    case hitTopRight:
        actionForTopRightWithMouseHitLocation(limited);
        break;
    case hitBottomRight:
        actionForBottomRightWithMouseHitLocation(limited);
        break;
    case hitTopCenter:
        actionForTopCenterWithMouseHitLocation(limited);
        break;
    case hitBottomCenter:
        actionForBottomCenterWithMouseHitLocation(limited);
        break;
    case hitLeftCenter:
        actionForLeftCenterWithMouseHitLocation(limited);
        break;
    default:
        actionForRightCenterWithMouseHitLocation(limited);
        break;
    }
    return limited;
}

bool DCImageCropTool::handleMouseDragged(QMouseEvent* event)
{
    QPointF reported(0, 0);
    bool taken = false;
    if (event && currentImg()) {
        const QPointF delta = deltaOfEvent(event);
        reported = dragTo(canvasPointOfEvent(event), delta);
        taken = m_mouseHitLocation != hitNothing;
    }
    if (DCImageEditToolActionDelegate* delegate = actionDelegate())
        delegate->imageEditTool(this, {{ImageEditPragma_CropMouseHitLocationX, float(reported.x())},
                                       {ImageEditPragma_CropMouseHitLocationY, float(reported.y())}});
    return taken;
}

bool DCImageCropTool::handleMouseUp(QMouseEvent*)
{
    m_mouseHitLocation = hitNothing;
    return false;
}
