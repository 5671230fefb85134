#include "QVImageView.h"

#include "QVDropPages.h"
#include "QVMediaSplitViewController.h"

#include <QDragEnterEvent>
#include <QGuiApplication>

namespace {

// The view that takes a drag for the centre page: the song list or a
// collection view; both empty where the page takes none.
struct DropRoute
{
    QVSongDropTarget* songs = nullptr;
    QVDropTarget* collection = nullptr;
};

QVDropTarget* collectionViewOf(QVDropCollectionController* controller)
{
    return controller ? controller->collectionView() : nullptr;
}

DropRoute routeToCentrePage()
{
    const std::shared_ptr<OBLViewController> centre =
        QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC();
    OBLViewController* page = centre.get();
    if (auto* music = dynamic_cast<QVMusicDropPage*>(page)) {
        const int groupType = music->currentGroupType();
        if (groupType == 2)
            return {music->songVC(), nullptr};
        if (groupType >= 0 && groupType <= 4)
            return {nullptr, collectionViewOf(music->collectionVC())};
        return {};
    }
    if (auto* detail = dynamic_cast<QVMusicDetailDropPage*>(page))
        return {nullptr, collectionViewOf(detail->wfCollectionVC())};
    if (auto* gallery = dynamic_cast<QVGalleryDropPage*>(page)) {
        if (gallery->category() < 2)
            return {nullptr, collectionViewOf(gallery->collectionVC())};
        return {};
    }
    if (auto* icons = dynamic_cast<QVIconsDropPage*>(page))
        return {nullptr, collectionViewOf(icons->collectionVC())};
    return {};
}

} // namespace

QVImageView::QVImageView(QWidget* parent)
    : QLabel(parent)
{
    setAcceptDrops(true);
}

QVImageView::~QVImageView()
{
    popCursor();
}

Qt::DropAction QVImageView::draggingEntered(QDropEvent* drag)
{
    const DropRoute route = routeToCentrePage();
    if (route.songs)
        return route.songs->songViewDraggingEntered(drag);
    if (route.collection)
        return route.collection->draggingEntered(drag);
    pushNotAllowedCursor();
    return Qt::IgnoreAction;
}

Qt::DropAction QVImageView::draggingUpdated(QDropEvent* drag)
{
    return draggingEntered(drag);
}

void QVImageView::draggingExited()
{
    popCursor();
}

bool QVImageView::performDragOperation(QDropEvent* drag)
{
    popCursor();
    const DropRoute route = routeToCentrePage();
    if (route.songs)
        return route.songs->songViewPerformDragOperation(drag);
    if (route.collection)
        return route.collection->performDragOperation(drag);
    return false;
}

void QVImageView::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken whatever the page answers, so that the leave comes and the
    // cursor is put back.
    const Qt::DropAction action = draggingEntered(event);
    if (action != Qt::IgnoreAction)
        event->setDropAction(action);
    event->accept();
}

void QVImageView::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction action = draggingUpdated(event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void QVImageView::dragLeaveEvent(QDragLeaveEvent* event)
{
    draggingExited();
    event->accept();
}

void QVImageView::dropEvent(QDropEvent* event)
{
    if (performDragOperation(event))
        event->accept();
    else
        event->ignore();
}

// Entered and updated both ask for the cursor while the drag moves; it is
// pushed once, so that the one pop at the end puts the old one back.
void QVImageView::pushNotAllowedCursor()
{
    if (m_cursorPushed)
        return;
    QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
    m_cursorPushed = true;
}

void QVImageView::popCursor()
{
    if (!m_cursorPushed)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_cursorPushed = false;
}
