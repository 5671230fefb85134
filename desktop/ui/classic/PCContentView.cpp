#include "PCContentView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

PCContentView::PCContentView(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

std::unique_ptr<PCContentView> PCContentView::copy() const
{
    auto view = std::make_unique<PCContentView>();
    view->setGeometry(geometry());
    view->m_isSelected = m_isSelected;
    view->m_isHover = m_isHover;
    view->m_contentDelegate = m_contentDelegate;
    return view;
}

void PCContentView::createTrackingArea()
{
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        mouseMoved(nullptr);
    else
        mouseExited(nullptr);
}

void PCContentView::paintEvent(QPaintEvent*)
{
    if (!m_isSelected)
        return;
    QPainter painter(this);
    QPen pen(QColor(40, 175, 225));
    pen.setWidth(2);
    painter.setPen(pen);
    // The frame leaves the bottom two rows to the row beneath, as drawn in
    // the flipped coordinates it was first laid out in.
    const QRect frame = rect().adjusted(1, 1, -1, -3);
    painter.drawRect(frame);
}

void PCContentView::mouseMoved(QMouseEvent* event)
{
    if (!rect().contains(mapFromGlobal(QCursor::pos())) && !(event && rect().contains(event->position().toPoint())))
        return;
    m_isHover = true;
    if (m_contentDelegate)
        m_contentDelegate->contentViewMouseMoved(this, event);
}

void PCContentView::mouseExited(QMouseEvent* event)
{
    m_isHover = false;
    if (m_contentDelegate)
        m_contentDelegate->contentViewMouseExited(this, event);
}

void PCContentView::mouseMoveEvent(QMouseEvent* event)
{
    mouseMoved(event);
    QWidget::mouseMoveEvent(event);
}

void PCContentView::enterEvent(QEnterEvent* event)
{
    QMouseEvent move(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    mouseMoved(&move);
}

void PCContentView::leaveEvent(QEvent*)
{
    mouseExited(nullptr);
}

void PCContentView::mousePressEvent(QMouseEvent* event)
{
    if (isHidden())
        return;
    if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
        return;
    }
    // The click is the row's to interpret; the grid under the view must not
    // select on its own as well.
    event->accept();
    // Delegates may reach pages that go away while handling the click.
    QPointer<PCContentView> alive(this);
    if (m_contentDelegate)
        m_contentDelegate->contentViewClickWithShift(this, event);
    if (alive && m_contentDelegate)
        m_contentDelegate->contentViewMouseDown(this, event);
}

void PCContentView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (isHidden() || event->button() != Qt::LeftButton)
        return;
    QPointer<PCContentView> alive(this);
    if (m_contentDelegate)
        m_contentDelegate->contentViewWasDoubleClicked(this, event);
    if (alive && m_contentDelegate)
        m_contentDelegate->contentViewMouseDown(this, event);
}

void PCContentView::rightMouseDown(QMouseEvent* event)
{
    if (m_contentDelegate)
        m_contentDelegate->contentViewWasRightClicked(this, event);
}

PCContentsDarkView::PCContentsDarkView(QWidget* parent)
    : QWidget(parent)
{
}

void PCContentsDarkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.7 * 255)));
}

QWidget* PCContentsDarkView::rightMouseDown(QMouseEvent* event)
{
    QWidget* ancestor = parentWidget();
    for (int level = 0; ancestor && level < 10; ++level, ancestor = ancestor->parentWidget()) {
        if (auto* content = qobject_cast<PCContentView*>(ancestor)) {
            content->rightMouseDown(event);
            return content;
        }
        if (ancestor->inherits("PCMusicListView")) {
            QMouseEvent forwarded(event->type(), ancestor->mapFromGlobal(event->globalPosition()),
                                  event->globalPosition(), event->button(), event->buttons(), event->modifiers());
            QCoreApplication::sendEvent(ancestor, &forwarded);
            return ancestor;
        }
    }
    return nullptr;
}

void PCContentsDarkView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        rightMouseDown(event);
    else
        QWidget::mousePressEvent(event);
}
