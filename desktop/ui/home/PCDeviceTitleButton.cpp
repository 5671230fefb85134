#include "PCDeviceTitleButton.h"

#include <QFontMetrics>
#include <QPainter>

PCDeviceTitleButton::PCDeviceTitleButton(QWidget* parent) : PCStdTitleButton(parent)
{
    setTitle(QString());
}

void PCDeviceTitleButton::setTitle(const QString& title)
{
    PCStdTitleButton::setTitle(title);
    m_normal = PCAttributedTitle{title, Qt::black, font(), alignment(), false};
    m_hover = m_normal;
    update();
}

QString PCDeviceTitleButton::drawnText() const
{
    return QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width());
}

void PCDeviceTitleButton::buttonEvent(PCButtonEvent event)
{
    PCStdTitleButton::buttonEvent(event);
    update();
}

void PCDeviceTitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const PCAttributedTitle shown = shownTitle();
    painter.setPen(shown.colour);
    painter.setFont(shown.font.value_or(font()));
    painter.drawText(rect(), int(shown.alignment | Qt::AlignVCenter), drawnText());
}
