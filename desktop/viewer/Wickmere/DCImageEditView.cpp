#include "DCImageEditView.h"

#include "OBLNotification.h"
#include "OBLNotificationCenter.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>

DCImageEditView::DCImageEditView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DCImageEditView"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    fillBackgroundColor();
}

void DCImageEditView::fillBackgroundColor()
{
    // Every paint covers the whole canvas, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

QPointF DCImageEditView::canvasPoint(const QPointF& widgetPosition) const
{
    return QPointF(widgetPosition.x(), height() - widgetPosition.y());
}

QPointF DCImageEditView::widgetPosition(const QPointF& canvasPoint) const
{
    return QPointF(canvasPoint.x(), height() - canvasPoint.y());
}

void DCImageEditView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A delegate paints the whole canvas, white where it draws nothing.
    if (!m_drawDelegate) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.translate(0, height());
    painter.scale(1, -1);
    m_drawDelegate->imageEditViewDrawWithContext(this, &painter, QRectF(0, 0, width(), height()));
}

void DCImageEditView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(NSViewFrameDidChangeNotification, static_cast<QWidget*>(this)));
}

bool DCImageEditView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
        // The canvas takes nothing itself: the editor decides, and nothing
        // goes further up the chain.
        if (m_nextResponder)
            m_nextResponder->imageEditViewEvent(this, event);
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}
