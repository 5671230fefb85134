#include "PCGenerallyButton.h"

#include "OBLTextMeasure.h"
#include "PCButtonGeometry.h"

PCGenerallyButton::PCGenerallyButton(QWidget* parent)
    : PCButton(parent)
{
    cell().setAlignment(Qt::AlignHCenter);
}

void PCGenerallyButton::setTitle(const QString& title)
{
    setText(title);
    refreshAccessibleName();
    m_normalString = PCAttributedTitle{title, QColor(Qt::black), std::nullopt, Qt::AlignHCenter, false};
    m_disableString = PCAttributedTitle{title, disabledTitleColor(), std::nullopt, Qt::AlignHCenter, false};
    cell().setAttributedTitle(isEnabled() ? m_normalString : m_disableString);
    update();

    const qreal titleWidth = OBLTextMeasure::width(title, font());
    const QRectF frame(geometry());
    if (!m_isAutoResize) {
        if (titleWidth > frame.width())
            setToolTip(title);
        return;
    }
    const auto fitted = PCButtonGeometry::autoResizedFrame(frame, titleWidth, m_autoResizeAlign);
    if (!fitted)
        return;
    // The button's own image, if any, stretches with it.
    cell().setImageScaling(PCImageScaleAxesIndependently);
    setGeometry(fitted->toRect());
}

void PCGenerallyButton::buttonEvent(PCButtonEvent event)
{
    PCButton::buttonEvent(event);
    if (event == PCButtonEvent::Enable || event == PCButtonEvent::Disable) {
        cell().setAttributedTitle(isEnabled() ? m_normalString : m_disableString);
        update();
    }
}
