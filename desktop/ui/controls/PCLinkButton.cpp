#include "PCLinkButton.h"

PCLinkButton::PCLinkButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

void PCLinkButton::setTitle(const QString& title, const QFont& font, const QColor& titleColor)
{
    setText(title);
    QFont underlined = font;
    underlined.setUnderline(true);
    setFont(underlined);
    if (titleColor.isValid()) {
        QPalette colours = palette();
        colours.setColor(QPalette::ButtonText, titleColor);
        setPalette(colours);
    }
}
