#include "PCMusicListView.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

PCMusicListView::PCMusicListView(QWidget* parent)
    : PCSelectedView(parent)
{
    setMouseTracking(true);
}

std::unique_ptr<PCMusicListView> PCMusicListView::copy() const
{
    auto view = std::make_unique<PCMusicListView>();
    view->setGeometry(geometry());
    view->setIsSelected(isSelected());
    view->setBackgroundColor(backgroundColor());
    view->m_listViewDelegate = m_listViewDelegate;
    view->m_isHover = m_isHover;
    return view;
}

bool PCMusicListView::pointerInside(const QMouseEvent* event) const
{
    if (event && rect().contains(event->position().toPoint()))
        return true;
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

void PCMusicListView::updateTrackingAreas()
{
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        mouseEntered(nullptr);
    else
        mouseExited(nullptr);
}

void PCMusicListView::mouseEntered(QMouseEvent* event)
{
    mouseMoved(event);
}

void PCMusicListView::mouseMoved(QMouseEvent* event)
{
    if (!pointerInside(event))
        return;
    m_isHover = true;
    if (m_listViewDelegate)
        m_listViewDelegate->listViewMouseMove(this, event);
}

void PCMusicListView::mouseExited(QMouseEvent* event)
{
    m_isHover = false;
    if (m_listViewDelegate)
        m_listViewDelegate->listViewMouseExit(this, event);
}

void PCMusicListView::rightMouseDown(QMouseEvent* event)
{
    // The row's menu is the only one: the list under it never sees the click.
    if (m_listViewDelegate)
        m_listViewDelegate->listViewWasRightClicked(this, event);
}

void PCMusicListView::mouseMoveEvent(QMouseEvent* event)
{
    mouseMoved(event);
    PCSelectedView::mouseMoveEvent(event);
}

void PCMusicListView::enterEvent(QEnterEvent* event)
{
    QMouseEvent move(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    mouseEntered(&move);
}

void PCMusicListView::leaveEvent(QEvent*)
{
    mouseExited(nullptr);
}

void PCMusicListView::wheelEvent(QWheelEvent* event)
{
    // Scrolling moves another row under the pointer: this one stops hovering.
    mouseExited(nullptr);
    PCSelectedView::wheelEvent(event);
}

void PCMusicListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        rightMouseDown(event);
        return;
    }
    PCSelectedView::mousePressEvent(event);
    // The click is the row's to interpret: the list must not select as well.
    event->accept();
    if (event->button() == Qt::LeftButton && m_listViewDelegate)
        m_listViewDelegate->selectWithShift(this, event);
}

void PCMusicListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // A quick second right click is a right click all the same.
        if (event->button() == Qt::RightButton)
            rightMouseDown(event);
        return;
    }
    event->accept();
    if (m_listViewDelegate)
        m_listViewDelegate->listViewWasDoubleClicked(this, event);
}
