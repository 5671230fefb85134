#include "QVTableHeaderCell.h"

#include <QApplication>

QVTableHeaderCell::QVTableHeaderCell(const QString& title) : OBLHeaderCell(title)
{
    setTextColor(Qt::black);
}

QRectF QVTableHeaderCell::titleRect(const QRectF& frame) const
{
    return QRectF(frame.x(), frame.y() + 5, frame.width(), titleHeight());
}

void QVTableHeaderCell::drawWithFrame(QPainter& painter, const QRectF& frame, bool)
{
    // Set again before every draw, whatever was set in between.
    QFont font = QApplication::font();
    font.setPixelSize(16);
    setFont(font);
    m_alignment = Qt::AlignLeft;
    m_backgroundColor = Qt::white;
    drawInterior(painter, titleRect(frame));
}

std::unique_ptr<OBLHeaderCell> QVTableHeaderCell::copy() const
{
    return std::make_unique<QVTableHeaderCell>(*this);
}
