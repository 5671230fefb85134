#include "PPImage.h"

#include "PPImageDelegate.h"

PPImage::PPImage(const QString& filename)
    : m_filename(filename)
{
}

PPImage::~PPImage() = default;

void PPImage::load()
{
    m_nextStep = PPLoadStep::InitLoader;
    m_loaded = false;
    while (m_nextStep != PPLoadStep::None)
        m_nextStep = performLoadStep(m_nextStep);
    deallocLoader();
    m_loaded = true;
    m_finished = true;
}

PPLoadStep PPImage::performLoadStep(PPLoadStep step)
{
    if (step == PPLoadStep::InitLoader)
        return initLoader();
    return PPLoadStep::None;
}

void PPImage::notify(void (PPImageDelegate::*message)(PPImage*))
{
    m_hops.onMainThread([this, message] {
        if (m_delegate)
            (m_delegate->*message)(this);
    });
}

void PPImage::triggerLoadingAction()
{
    notify(&PPImageDelegate::ppImageLoadingProgress);
}

void PPImage::triggerChangeAction()
{
    notify(&PPImageDelegate::ppImageDidChange);
}

void PPImage::triggerSizeChangeAction()
{
    notify(&PPImageDelegate::ppImageSizeDidChange);
}

void PPImage::triggerPropertyChangeAction()
{
    notify(&PPImageDelegate::ppImagePropertiesDidChange);
}

QRectF PPImage::updatedAreaInRect(const QRectF&)
{
    return {};
}

void PPImage::drawInRect(const QRectF& rect, const QRectF& bounds)
{
    drawInRect(rect, bounds, false);
}

void PPImage::drawInRect(const QRectF&, const QRectF&, bool) {}

QImage PPImage::createCGImage()
{
    return {};
}

int PPImage::width() const
{
    const int w = m_cropWidth ? m_cropWidth : m_width;
    const int h = m_cropHeight ? m_cropHeight : m_height;
    return PPOrientationSwapsSides(m_orientation) ? h : w;
}

int PPImage::height() const
{
    const int w = m_cropWidth ? m_cropWidth : m_width;
    const int h = m_cropHeight ? m_cropHeight : m_height;
    return PPOrientationSwapsSides(m_orientation) ? w : h;
}

int PPImage::fullWidth() const
{
    return PPOrientationSwapsSides(m_orientation) ? m_height : m_width;
}

int PPImage::fullHeight() const
{
    return PPOrientationSwapsSides(m_orientation) ? m_width : m_height;
}

QColor PPImage::backgroundColor() const
{
    return m_back.value_or(QColor(Qt::black));
}

QRectF PPImage::rawCroppingRect() const
{
    if (m_cropWidth == 0 || m_cropHeight == 0)
        return {0, 0, double(m_width), double(m_height)};
    return {double(m_cropX), double(m_cropY), double(m_cropWidth), double(m_cropHeight)};
}

QRectF PPImage::croppingRect() const
{
    return PPMatrixTransformRect(PPOrientationMatrix(m_orientation, float(m_width), float(m_height)),
                                 rawCroppingRect());
}

bool PPImage::isCropped() const
{
    return width() != fullWidth() || height() != fullHeight();
}

bool PPImage::isTransformed() const
{
    if (isCropped())
        return true;
    if (correctOrientation() != 0)
        return orientation() != correctOrientation();
    return orientation() > 1;
}

PPMatrix PPImage::transformationMatrix() const
{
    const QRectF crop = rawCroppingRect();
    return PPMatrixMultiply(PPOrientationMatrix(m_orientation, float(crop.width()), float(crop.height())),
                            PPMatrixTranslation(float(-crop.x()), float(-crop.y())));
}

PPMatrix PPImage::transformationMatrixInRect(const QRectF& rect) const
{
    return PPMatrixMultiply(PPMatrixRectToRect({0, 0, double(width()), double(height())}, rect),
                            transformationMatrix());
}

void PPImage::setOrientation(PPOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    const bool swapChanges = (m_orientation > 4) != (orientation > 4);
    m_orientation = orientation;
    if (swapChanges)
        triggerSizeChangeAction();
    else
        triggerChangeAction();
    triggerPropertyChangeAction();
}

void PPImage::setCorrectOrientation(PPOrientation orientation)
{
    m_correctOrientation = orientation;
    if (orientation != 0)
        m_orientation = orientation;
}

void PPImage::setCroppingRect(const QRectF& rect)
{
    const PPMatrix toRaw = PPMatrixInverse(PPOrientationMatrix(m_orientation, float(m_width), float(m_height)));
    const QRectF raw = PPMatrixTransformRect(toRaw, rect);
    if (raw.width() == m_width && raw.height() == m_height) {
        m_cropX = m_cropY = m_cropWidth = m_cropHeight = 0;
    } else {
        m_cropX = int(raw.x());
        m_cropY = int(raw.y());
        m_cropWidth = int(raw.width());
        m_cropHeight = int(raw.height());
    }
    triggerSizeChangeAction();
    triggerPropertyChangeAction();
}

void PPImage::resetTransformations()
{
    m_orientation = m_correctOrientation;
    m_cropX = m_cropY = m_cropWidth = m_cropHeight = 0;
    triggerSizeChangeAction();
    triggerPropertyChangeAction();
}

void PPImage::setRawSize(int width, int height)
{
    m_width = width;
    m_height = height;
}
