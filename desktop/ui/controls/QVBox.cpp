#include "QVBox.h"

#include "NSImage_Utility.h"
#include "OBLViewFrame.h"

#include <QPaintEvent>
#include <QPainter>

QVBox::QVBox(QWidget* parent)
    : QWidget(parent)
    , m_divideImage(imageNamed_2(QStringLiteral("bg_content_divide")).mirrored(false, true))
{
}

void QVBox::paintEvent(QPaintEvent* event)
{
    if (m_divideImage.isNull())
        return;
    // The strip's height is taken from the redrawn area alone, not from where
    // it lies: a whole redraw puts it on the top row.
    const QRectF redrawn = OBLViewFrame::fromQt(event->rect(), height());
    const QRectF strip(redrawn.x(), redrawn.height() - 1, redrawn.width(), 1);
    QPainter painter(this);
    painter.drawImage(OBLViewFrame::toQt(strip, height()), m_divideImage);
}
