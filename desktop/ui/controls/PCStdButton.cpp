#include "PCStdButton.h"

#include "NSImage_Utility.h"
#include "OBLTextMeasure.h"
#include "PCButtonGeometry.h"

PCStdButton::PCStdButton(QWidget* parent)
    : PCHoverButton(parent)
{
    setNormalImage(imageNamed_2(QStringLiteral("icon_butn_normal")));
    setHoverImage(imageNamed_2(QStringLiteral("icon_butn_hover")));
    setDisableImage(imageNamed_2(QStringLiteral("icon_butn_disable")));
    setDownImage(imageNamed_2(QStringLiteral("icon_butn_push")));
    setImage(normalImage());
    // The standard face is the whole button, whatever width a page gives it:
    // drawn at the artwork's own size it would leave a longer title hanging
    // past its ends.
    setImageScaling(PCImageScaleAxesIndependently);
}

void PCStdButton::setTitle(const QString& title)
{
    setText(title);
    refreshAccessibleName();
    m_title = PCAttributedTitle{title, QColor(Qt::black), std::nullopt, Qt::AlignHCenter, false};
    update();
    if (!m_isAutoResize)
        return;
    const auto fitted = PCButtonGeometry::autoResizedFrame(QRectF(geometry()), OBLTextMeasure::width(title, font()),
                                                           m_autoResizeAlign);
    if (!fitted)
        return;
    setImageScaling(PCImageScaleAxesIndependently);
    setGeometry(fitted->toRect());
}
