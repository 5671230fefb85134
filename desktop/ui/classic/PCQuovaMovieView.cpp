#include "PCQuovaMovieView.h"

#include <QEnterEvent>
#include <QMouseEvent>

PCQuovaMovieView::PCQuovaMovieView(QWidget* parent)
    : PCQTMovieView(parent)
{
    setObjectName(QStringLiteral("quovaMovie"));
    setFillColor(Qt::black);
}

bool PCQuovaMovieView::takes(PCQuovaMovieViewDelegate::Method method) const
{
    return m_quovaMovieViewDelegate && m_quovaMovieViewDelegate->answers(method);
}

void PCQuovaMovieView::enterEvent(QEnterEvent* event)
{
    // Not the base's: its own delegate is never set here.
    QWidget::enterEvent(event);
    if (takes(PCQuovaMovieViewDelegate::Method::movieViewControllerBar))
        m_quovaMovieViewDelegate->movieViewControllerBar(this);
}

void PCQuovaMovieView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (takes(PCQuovaMovieViewDelegate::Method::movieViewMouseOut))
        m_quovaMovieViewDelegate->movieViewMouseOut(this);
}

void PCQuovaMovieView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::RightButton) {
        if (takes(PCQuovaMovieViewDelegate::Method::movieViewRightClick))
            m_quovaMovieViewDelegate->movieViewRightClick(this, event);
        return;
    }
    if (event->button() == Qt::LeftButton && takes(PCQuovaMovieViewDelegate::Method::movieViewClick))
        m_quovaMovieViewDelegate->movieViewClick(this);
}
