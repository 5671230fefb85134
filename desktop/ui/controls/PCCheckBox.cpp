#include "PCCheckBox.h"

#include "OBLTextMeasure.h"

#include <QPainter>

namespace {
constexpr int titleGap = 4;
}

PCCheckBox::PCCheckBox(QWidget* parent)
    : PCTrackingButton(parent)
{
    setCheckable(true);
    setState(m_state);
}

void PCCheckBox::setTitle(const QString& title, const QFont& font)
{
    setText(title);
    refreshAccessibleName();
    m_title = PCAttributedTitle{title, QColor(Qt::black), font, Qt::AlignLeft, false};
    update();
}

void PCCheckBox::setState(int state)
{
    m_state = state;
    setControlState(state == 0 ? 0 : 1);
    if (state == 0)
        showImage(isEnabled() ? m_uncheckedImage : m_uncheckedDisableImage);
    else if (state == 1)
        showImage(isEnabled() ? m_checkedImage : m_checkedDisableImage);
    m_checked = m_state == 1;
}

void PCCheckBox::mouseDown_SetState()
{
    setState(m_state >= 1 ? 0 : 1);
}

void PCCheckBox::showImage(const QImage& image)
{
    // A missing disabled image leaves the box as it was.
    if (!isEnabled() && image.isNull())
        return;
    m_image = image;
    update();
}

void PCCheckBox::showHoverImage()
{
    const QImage& hover = isChecked() ? m_checkedHoverImage : m_uncheckedHoverImage;
    if (!hover.isNull())
        showImage(hover);
}

void PCCheckBox::showRestingImage()
{
    m_image = isChecked() ? m_checkedImage : m_uncheckedImage;
    update();
}

qreal PCCheckBox::titleWidth() const
{
    return OBLTextMeasure::width(m_title.text, m_title.font.value_or(font()));
}

bool PCCheckBox::acceptsPress(const QPointF& point) const
{
    return QRectF(0, 0, titleWidth() + 32, height()).contains(point);
}

void PCCheckBox::buttonEvent(PCButtonEvent event)
{
    switch (event) {
    case PCButtonEvent::Enter:
        if (isEnabled())
            showHoverImage();
        break;
    case PCButtonEvent::Leave:
        if (isEnabled())
            showRestingImage();
        break;
    case PCButtonEvent::Enable:
        showRestingImage();
        break;
    case PCButtonEvent::Disable:
        showImage(isChecked() ? m_checkedDisableImage : m_uncheckedDisableImage);
        break;
    default:
        break;
    }
}

void PCCheckBox::nextCheckState()
{
    PCTrackingButton::nextCheckState();
    // A click ends with the pointer on the box: show the new state hovered.
    showHoverImage();
}

QSize PCCheckBox::sizeHint() const
{
    const int boxWidth = m_image.isNull() ? 16 : m_image.width();
    const int boxHeight = m_image.isNull() ? 16 : m_image.height();
    return QSize(boxWidth + titleGap + int(titleWidth()), qMax(boxHeight, fontMetrics().height()));
}

void PCCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    const qreal boxWidth = m_image.isNull() ? 16 : m_image.width();
    drawButtonImage(painter, QRectF(0, 0, boxWidth, bounds.height()), m_image, PCImageScaleNone);
    drawAttributedTitle(painter, bounds.adjusted(boxWidth + titleGap, 0, 0, 0), m_title, font());
}
