#include "PCToolbarButton.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>

PCToolbarButton::PCToolbarButton(QWidget* parent) : PCHoverButton(parent)
{
    setCheckable(true);
    setAcceptDrops(true);
}

void PCToolbarButton::setTitle(const QString& title, const QFont&)
{
    setToolTip(title);
    refreshAccessibleName();
}

Qt::DropAction PCToolbarButton::draggingEntered(const QMimeData* sender)
{
    if (!isEnabled() || !m_dragDropDelegate
        || !m_dragDropDelegate->answers(PCToolbarDragDropDelegate::Method::draggingEntered))
        return Qt::IgnoreAction;
    return m_dragDropDelegate->draggingEntered(this, sender);
}

// Told whether the button is enabled or not: the owner still hears the end.
void PCToolbarButton::draggingEnded(const QMimeData* sender)
{
    if (m_dragDropDelegate && m_dragDropDelegate->answers(PCToolbarDragDropDelegate::Method::draggingEnded))
        m_dragDropDelegate->draggingEnded(this, sender);
}

void PCToolbarButton::draggingExited(const QMimeData* sender)
{
    if (m_dragDropDelegate && m_dragDropDelegate->answers(PCToolbarDragDropDelegate::Method::draggingExited))
        m_dragDropDelegate->draggingExited(this, sender);
}

bool PCToolbarButton::performDragOperation(const QMimeData*)
{
    return false;
}

void PCToolbarButton::dragEnterEvent(QDragEnterEvent* event)
{
    m_draggedData = event->mimeData();
    const Qt::DropAction action = draggingEntered(event->mimeData());
    // Accepted even with no action, so that the leave and the end come here.
    event->setDropAction(action);
    event->accept();
}

void PCToolbarButton::dragLeaveEvent(QDragLeaveEvent* event)
{
    draggingExited(m_draggedData);
    m_draggedData = nullptr;
    event->accept();
}

void PCToolbarButton::dropEvent(QDropEvent* event)
{
    const bool taken = performDragOperation(event->mimeData());
    draggingEnded(event->mimeData());
    m_draggedData = nullptr;
    if (!taken)
        event->ignore();
}
