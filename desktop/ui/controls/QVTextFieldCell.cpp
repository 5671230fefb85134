#include "QVTextFieldCell.h"

#include "OBLTextMeasure.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

qreal screenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace

void QVTextFieldCell::horizontalTitleSpan(const QRectF& frame, qreal& x, qreal& width) const
{
    x = frame.x();
    width = m_rightMargin >= 1 ? frame.width() - qreal(m_rightMargin) : frame.width();
}

OBLTextAttributes QVTextFieldCell::attributes(const QColor& colour) const
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return {colour, font, alignment()};
}

QString QVTextFieldCell::expansionString(const QString& text) const
{
    const qreal limit = screenWidth();
    const QFont font = attributes(Qt::black).font;
    QString shown = text;
    if (limit <= 0 || OBLTextMeasure::width(shown, font) <= limit)
        return shown;
    while (!shown.isEmpty() && OBLTextMeasure::width(shown, font) > limit)
        shown.chop(1);
    return shown;
}

QRectF QVTextFieldCell::expansionFrameWithFrame(const QRectF& frame, const QModelIndex& index) const
{
    QRectF expansion = OBLTextCell::expansionFrameWithFrame(frame, index);
    // Drawn across the screen's width at most.
    const qreal limit = screenWidth();
    if (!expansion.isNull() && limit > 0 && expansion.width() > limit)
        expansion.setWidth(limit);
    return expansion;
}
