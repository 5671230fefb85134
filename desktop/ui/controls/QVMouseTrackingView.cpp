#include "QVMouseTrackingView.h"

#include "QVMouseTrackingViewDelegate.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>

QVMouseTrackingView::QVMouseTrackingView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

QVMouseTrackingView::~QVMouseTrackingView()
{
    m_delegate = nullptr;
}

void QVMouseTrackingView::updateTrackingAreas()
{
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        mouseMoved(nullptr);
    else if (m_delegate)
        m_delegate->mouseTrackingViewMouseExited(this, nullptr);
}

void QVMouseTrackingView::mouseMoved(const QEvent* event)
{
    // Where the mouse is now, not where the event says it was.
    if (m_delegate && rect().contains(mapFromGlobal(QCursor::pos())))
        m_delegate->mouseTrackingViewMouseMoved(this, event);
}

void QVMouseTrackingView::enterEvent(QEnterEvent* event)
{
    mouseMoved(event);
}

void QVMouseTrackingView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        mouseMoved(event);
    QWidget::mouseMoveEvent(event);
}

void QVMouseTrackingView::leaveEvent(QEvent* event)
{
    if (m_delegate)
        m_delegate->mouseTrackingViewMouseExited(this, event);
}

void QVMouseTrackingView::mousePressEvent(QMouseEvent* event)
{
    click(event, 1);
}

void QVMouseTrackingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    click(event, 2);
}

void QVMouseTrackingView::click(QMouseEvent* event, int clickCount)
{
    if (isHidden())
        return;
    if (event->button() == Qt::RightButton) {
        if (m_delegate)
            m_delegate->mouseTrackingViewWasRightClicked(this, event);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    QWidget::mousePressEvent(event);
    if (!m_delegate)
        return;
    if (clickCount < 2)
        m_delegate->mouseTrackingViewClickWithShift(this, event);
    else
        m_delegate->mouseTrackingViewWasDoubleClicked(this, event);
    m_delegate->mouseTrackingViewMouseDown(this, event);
}

void QVMouseTrackingView::contextMenuEvent(QContextMenuEvent* event)
{
    // The right click went to the delegate; no menu of the view's own.
    event->accept();
}

void QVMouseTrackingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        updateTrackingAreas();
}
