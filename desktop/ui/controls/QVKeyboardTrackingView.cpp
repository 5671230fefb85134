#include "QVKeyboardTrackingView.h"

#include "QVKeyboardTrackingViewDelegate.h"

#include <QKeyEvent>

QVKeyboardTrackingView::QVKeyboardTrackingView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void QVKeyboardTrackingView::keyPressEvent(QKeyEvent* event)
{
    if (event && m_delegate)
        m_delegate->interpretKeyEvents({event});
    if (event)
        event->accept();
}
