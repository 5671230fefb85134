#include "PCComboBoxCell.h"
#include "PCThreePartImage.h"

#include "NSImage_Utility.h"
#include "OBLCellDrawing.h"

#include <QMouseEvent>
#include <QPainter>

PCComboBoxCell::PCComboBoxCell(QWidget* parent)
    : QComboBox(parent), m_leftImage(imageNamed_2(QStringLiteral("bg_combo_left"))),
      m_middleImage(imageNamed_2(QStringLiteral("bg_combo_middle"))),
      m_rightImage(imageNamed_2(QStringLiteral("bg_combo_right")))
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

QRectF PCComboBoxCell::titleRectForBounds(const QRectF& bounds) const
{
    const qreal height = OBLCellDrawing::textHeight(font());
    return QRectF(bounds.x() + 2, bounds.y() + (bounds.height() - height) / 2, bounds.width() - 10, height);
}

void PCComboBoxCell::clickCell()
{
    showPopup();
}

void PCComboBoxCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QComboBox::mousePressEvent(event);
        return;
    }
    QMetaObject::invokeMethod(this, &PCComboBoxCell::clickCell, Qt::QueuedConnection);
    event->accept();
}

void PCComboBoxCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PCThreePartImage::draw(painter, rect(), m_leftImage, m_middleImage, m_rightImage, false);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    const QRectF title = titleRectForBounds(rect());
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, int(title.width())));
}
