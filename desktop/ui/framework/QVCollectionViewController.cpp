#include "QVCollectionViewController.h"

#include "OBLMainThread.h"
#include "QVMediaSelectionCenter.h"

#include <QDropEvent>
#include <QScrollBar>
#include <QVBoxLayout>

QVCollectionViewController::QVCollectionViewController() = default;

QVCollectionViewController::~QVCollectionViewController()
{
    if (m_dataSource && m_dataSource->observer() == this)
        m_dataSource->setObserver(nullptr);
    if (m_collectionView) {
        m_collectionView->setScrollView(nullptr);
        m_collectionView->setViewCtrl(nullptr);
        m_collectionView->setCollectionDelegate(nullptr);
    }
    m_queryObserver = nullptr;
}

void QVCollectionViewController::setDataSource(std::shared_ptr<QVCollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
}

void QVCollectionViewController::setUiConfigure(std::shared_ptr<QVCollectionViewControllerUIConfigure> configure)
{
    m_uiConfigure = std::move(configure);
}

void QVCollectionViewController::setUiLogic(std::shared_ptr<QVCollectionViewControllerUILogic> logic)
{
    m_uiLogic = std::move(logic);
}

DCCollectionView* QVCollectionViewController::collectionView()
{
    view();
    return m_collectionView;
}

QAbstractScrollArea* QVCollectionViewController::scrollView()
{
    return collectionView();
}

DCCollectionView* QVCollectionViewController::makeCollectionView()
{
    return new DCCollectionView;
}

std::unique_ptr<QWidget> QVCollectionViewController::loadView()
{
    auto page = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_collectionView = makeCollectionView();
    layout->addWidget(m_collectionView);
    // As loaded from the interface file.
    m_collectionView->awakeFromNib();
    m_collectionView->setStyleSheet(QStringLiteral("background: white;"));
    // The grid knows its page whatever else is set: keys, and the layouts
    // of the grids made by subclasses, ask it.
    m_collectionView->setViewCtrl(this);
    if (!m_dataSource || !m_uiConfigure)
        return page;
    layout->setContentsMargins(qRound(m_edgeLeft), qRound(m_edgeTop), qRound(m_edgeRight), qRound(m_edgeBottom));
    m_collectionView->setCollectionDelegate(this);
    m_collectionView->setScrollView(m_collectionView);
    m_dataSource->setObserver(this);
    if (m_dataSource->queryStatus() == 0)
        m_dataSource->query();
    return page;
}

void QVCollectionViewController::reloadDataWithEmptyCaches(bool emptyCaches)
{
    if (!m_collectionView || !m_dataSource)
        return;
    ++m_reloadCount;
    m_collectionView->reloadDataWithItems(m_dataSource->queryItems(), m_dataSource->queryGroups(), emptyCaches,
                                          [] {});
}

bool QVCollectionViewController::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    if (!m_uiLogic || events.isEmpty()
        || QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection().isEmpty())
        return false;
    m_uiLogic->interpretKeyEvents(events);
    return true;
}

void QVCollectionViewController::reloadForReport()
{
    if (OBLMainThread::isMainThread()) {
        reloadDataWithEmptyCaches(false);
        return;
    }
    if (m_reloadPending.exchange(true))
        return;
    // Through the main thread's own queue: a Qt slot object handed across
    // threads is freed by whichever side lets go last, which the thread
    // sanitizer cannot follow through Qt's reference counts.
    OBLMainThread::async([this, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired())
            return;
        // Cleared before the data source is read: a report after this
        // point queues the next reload.
        m_reloadPending.store(false);
        reloadDataWithEmptyCaches(false);
    });
}

#define QV_COLLECTION_REPORT(name)                                                \
    void QVCollectionViewController::name(QVCollectionViewDataSource* dataSource) \
    {                                                                             \
        if (!isOwn(dataSource))                                                   \
            return;                                                               \
        reloadForReport();                                                        \
        if (m_queryObserver)                                                      \
            m_queryObserver->name(dataSource);                                    \
    }
QV_COLLECTION_REPORT(queryStarted)
QV_COLLECTION_REPORT(queryResultUpdated)
QV_COLLECTION_REPORT(queryEnded)
QV_COLLECTION_REPORT(queryCanceled)
#undef QV_COLLECTION_REPORT

// --- Routing ---------------------------------------------------------------

void QVCollectionViewController::collectionViewDidSelectItem(DCCollectionView* view, const QVariant& item,
                                                             OBLViewController* controller)
{
    if (!isOwn(view))
        return;
    if (m_uiConfigure)
        m_uiConfigure->collectionViewDidSelectItem(view, item, controller);
    if (m_uiLogic)
        m_uiLogic->collectionViewDidSelectItem(view, item, controller);
}

void QVCollectionViewController::collectionViewDidDeselectItem(DCCollectionView* view, const QVariant& item,
                                                               OBLViewController* controller)
{
    if (!isOwn(view))
        return;
    if (m_uiConfigure)
        m_uiConfigure->collectionViewDidDeselectItem(view, item, controller);
    if (m_uiLogic)
        m_uiLogic->collectionViewDidDeselectItem(view, item, controller);
}

void QVCollectionViewController::collectionViewDidSelectAll(DCCollectionView* view)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewDidSelectAll(view);
}

void QVCollectionViewController::collectionViewDidDeselectAll(DCCollectionView* view)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewDidDeselectAll(view);
}

QSize QVCollectionViewController::cellSizeForCollectionView(DCCollectionView* view)
{
    return isOwn(view) && m_uiConfigure ? m_uiConfigure->cellSizeForCollectionView(view) : QSize(0, 0);
}

std::shared_ptr<OBLViewController> QVCollectionViewController::reusableViewControllerForCollectionView(
    DCCollectionView* view)
{
    return isOwn(view) && m_uiConfigure ? m_uiConfigure->reusableViewControllerForCollectionView(view) : nullptr;
}

void QVCollectionViewController::collectionViewWillShowViewController(DCCollectionView* view,
                                                                      OBLViewController* controller,
                                                                      const QVariant& item)
{
    if (isOwn(view) && m_uiConfigure && controller && item.isValid())
        m_uiConfigure->collectionViewWillShowViewController(view, controller, item);
}

void QVCollectionViewController::collectionViewViewControllerBecameInvisible(DCCollectionView* view,
                                                                             OBLViewController* controller)
{
    if (isOwn(view) && m_uiConfigure && controller)
        m_uiConfigure->collectionViewViewControllerBecameInvisible(view, controller);
}

void QVCollectionViewController::collectionViewUpdateViewControllerAsSelected(DCCollectionView* view,
                                                                              OBLViewController* controller,
                                                                              const QVariant& item)
{
    if (isOwn(view) && m_uiConfigure && controller && item.isValid())
        m_uiConfigure->collectionViewUpdateViewControllerAsSelected(view, controller, item);
}

void QVCollectionViewController::collectionViewUpdateViewControllerAsDeselected(DCCollectionView* view,
                                                                                OBLViewController* controller,
                                                                                const QVariant& item)
{
    if (isOwn(view) && m_uiConfigure && controller && item.isValid())
        m_uiConfigure->collectionViewUpdateViewControllerAsDeselected(view, controller, item);
}

unsigned QVCollectionViewController::groupHeaderHeightForCollectionView(DCCollectionView* view)
{
    return isOwn(view) && m_uiConfigure ? m_uiConfigure->groupHeaderHeightForCollectionView(view) : 0;
}

QWidget* QVCollectionViewController::collectionViewHeaderForGroup(DCCollectionView* view, const QVariant& group)
{
    return isOwn(view) && m_uiConfigure && group.isValid() ? m_uiConfigure->collectionViewHeaderForGroup(view, group)
                                                           : nullptr;
}

int QVCollectionViewController::topOffsetForItemsInCollectionView(DCCollectionView* view)
{
    return isOwn(view) && m_uiConfigure ? m_uiConfigure->topOffsetForItemsInCollectionView(view) : 0;
}

void QVCollectionViewController::collectionViewDidScroll(DCCollectionView* view, unsigned direction)
{
    if (isOwn(view) && m_uiConfigure)
        m_uiConfigure->collectionViewDidScroll(view, direction);
}

void QVCollectionViewController::collectionViewStartScroll(DCCollectionView* view)
{
    if (isOwn(view) && m_uiConfigure)
        m_uiConfigure->collectionViewStartScroll(view);
}

void QVCollectionViewController::collectionViewEndScroll(DCCollectionView* view, int firstIndexForTop)
{
    if (isOwn(view) && m_uiConfigure)
        m_uiConfigure->collectionViewEndScroll(view, firstIndexForTop);
}

bool QVCollectionViewController::collectionViewShouldDrawSelections(DCCollectionView* view)
{
    return !(isOwn(view) && m_uiConfigure) || m_uiConfigure->collectionViewShouldDrawSelections(view);
}

bool QVCollectionViewController::collectionViewShouldDrawHover(DCCollectionView* view)
{
    return !(isOwn(view) && m_uiConfigure) || m_uiConfigure->collectionViewShouldDrawHover(view);
}

bool QVCollectionViewController::collectionViewShouldSelectItem(DCCollectionView* view, const QVariant& item,
                                                                OBLViewController* controller)
{
    return !(isOwn(view) && m_uiLogic) || m_uiLogic->collectionViewShouldSelectItem(view, item, controller);
}

void QVCollectionViewController::collectionViewSelectionDidChange(DCCollectionView* view)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewSelectionDidChange(view);
}

void QVCollectionViewController::collectionViewDidClickItem(DCCollectionView* view, const QVariant& item,
                                                            OBLViewController* controller)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewDidClickItem(view, item, controller);
}

void QVCollectionViewController::collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView* view, int index)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewDidDoubleClickViewControllerAtIndex(view, index);
}

QSizeF QVCollectionViewController::insetMarginForSelectingItemsInCollectionView(DCCollectionView* view)
{
    return isOwn(view) && m_uiLogic ? m_uiLogic->insetMarginForSelectingItemsInCollectionView(view) : QSizeF(0, 0);
}

void QVCollectionViewController::collectionViewDeleteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewDeleteItemsAtIndexes(view, indexes);
}

bool QVCollectionViewController::collectionViewNameOfItemStartsWith(DCCollectionView* view, const QVariant& item,
                                                                    const QString& prefix)
{
    return !(isOwn(view) && m_uiLogic) || m_uiLogic->collectionViewNameOfItemStartsWith(view, item, prefix);
}

void QVCollectionViewController::collectionViewLostFirstResponder(DCCollectionView* view)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewLostFirstResponder(view);
}

void QVCollectionViewController::collectionViewBecameFirstResponder(DCCollectionView* view)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewBecameFirstResponder(view);
}

bool QVCollectionViewController::collectionViewCanDragItemsAtIndexes(DCCollectionView* view,
                                                                     const QList<int>& indexes)
{
    if (!isOwn(view) || !m_uiLogic)
        return false;
    // Nothing to drag is never refused.
    return indexes.isEmpty() || m_uiLogic->collectionViewCanDragItemsAtIndexes(view, indexes);
}

QPixmap QVCollectionViewController::collectionViewDragImageForRowsWithIndexes(DCCollectionView* view,
                                                                              const QList<int>& indexes,
                                                                              OBLViewController* controller)
{
    return isOwn(view) && m_uiLogic ? m_uiLogic->collectionViewDragImageForRowsWithIndexes(view, indexes, controller)
                                    : QPixmap();
}

bool QVCollectionViewController::collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                                   QMimeData* pasteboard)
{
    return isOwn(view) && m_uiLogic && m_uiLogic->collectionViewWriteItemsAtIndexes(view, indexes, pasteboard);
}

Qt::DropAction QVCollectionViewController::collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag)
{
    return isOwn(view) && m_uiLogic ? m_uiLogic->collectionViewDraggingEntered(view, drag) : Qt::IgnoreAction;
}

void QVCollectionViewController::collectionViewDraggingExited(DCCollectionView* view, QDropEvent* drag)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewDraggingExited(view, drag);
}

void QVCollectionViewController::collectionViewDraggingEnded(DCCollectionView* view, QDropEvent* drag)
{
    if (isOwn(view) && m_uiLogic)
        m_uiLogic->collectionViewDraggingEnded(view, drag);
}

bool QVCollectionViewController::collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag,
                                                                    OBLViewController* controller,
                                                                    const QVariant& item)
{
    return isOwn(view) && m_uiLogic && m_uiLogic->collectionViewPerformDragOperation(view, drag, controller, item);
}

bool QVCollectionViewController::collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag, int index)
{
    return isOwn(view) && m_uiLogic && m_uiLogic->collectionViewValidateDrop(view, drag, index);
}

// --- The grid control's own calls --------------------------------------------

QSize QVCollectionViewController::collectionViewItemSize(DCCollectionView* view)
{
    return cellSizeForCollectionView(view);
}

std::shared_ptr<OBLViewController> QVCollectionViewController::collectionViewNewItemViewController(
    DCCollectionView* view)
{
    return reusableViewControllerForCollectionView(view);
}

void QVCollectionViewController::collectionViewWillShowItem(DCCollectionView* view, OBLViewController* controller,
                                                            int index)
{
    collectionViewWillShowViewController(view, controller, view->contentArray().value(index));
}

void QVCollectionViewController::collectionViewDidHideItem(DCCollectionView* view, OBLViewController* controller, int)
{
    collectionViewViewControllerBecameInvisible(view, controller);
}

void QVCollectionViewController::collectionViewSelectionChanged(DCCollectionView* view)
{
    collectionViewSelectionDidChange(view);
}

void QVCollectionViewController::collectionViewDoubleClick(DCCollectionView* view, int index)
{
    collectionViewDidDoubleClickViewControllerAtIndex(view, index);
}

QPixmap QVCollectionViewController::collectionViewDragImage(DCCollectionView* view, const QList<int>& indexes,
                                                            OBLViewController* item)
{
    return collectionViewDragImageForRowsWithIndexes(view, indexes, item);
}

bool QVCollectionViewController::collectionViewWriteItems(DCCollectionView* view, const QList<int>& indexes,
                                                          QMimeData* pasteboard)
{
    return collectionViewCanDragItemsAtIndexes(view, indexes)
           && collectionViewWriteItemsAtIndexes(view, indexes, pasteboard);
}

Qt::DropAction QVCollectionViewController::collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag)
{
    return collectionViewDraggingEntered(view, drag);
}

bool QVCollectionViewController::collectionViewAcceptDrop(DCCollectionView* view, QDropEvent* drag)
{
    const QPointF at = view ? drag->position() + QPointF(view->horizontalScrollBar()->value(),
                                                         view->verticalScrollBar()->value())
                           : QPointF();
    const int index = view ? view->indexOfItemAt(at) : DCCollectionView::NoItem;
    const QVariant item = view && index != DCCollectionView::NoItem ? view->contentArray().value(index) : QVariant();
    return collectionViewPerformDragOperation(view, drag, view ? view->viewControllerForItem(index) : nullptr, item);
}
