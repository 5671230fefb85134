#pragma once
// The grid of the collection pages: items laid out in rows (Qt's list view
// in icon mode, in one pass), under optional group headers that take a
// whole row. Only the visible items have an item view controller, taken from a
// reuse pool and placed on the item's rectangle. The view knows the scroll
// view around it and its owning page controller: it scrolls to points and
// items, starts drags with the page's image and data, takes the
// application's drag types and passes keys to the page.
//
// Coordinates are the content's own, y down (the origin is the top-left of
// everything laid out). Main thread only.
#include "DCCollectionViewModel.h"
#include "QVDropPages.h"

#include <QListView>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class DCCollectionView;
class OBLViewController;
class QAbstractScrollArea;
class QKeyEvent;
class QMimeData;

// What the view asks of the page. Every answer is optional.
class DCCollectionViewDelegate
{
public:
    virtual ~DCCollectionViewDelegate() = default;

    virtual QSize collectionViewItemSize(DCCollectionView*) { return {100, 100}; }
    // A new item view controller when the pool has none to give.
    virtual std::shared_ptr<OBLViewController> collectionViewNewItemViewController(DCCollectionView*)
    {
        return nullptr;
    }
    // The controller now shows the item (a reused one shows another record).
    virtual void collectionViewWillShowItem(DCCollectionView*, OBLViewController*, int) {}
    virtual void collectionViewDidHideItem(DCCollectionView*, OBLViewController*, int) {}
    virtual void collectionViewSelectionChanged(DCCollectionView*) {}
    virtual void collectionViewDoubleClick(DCCollectionView*, int) {}

    virtual bool answersDragImage() const { return false; }
    virtual QPixmap collectionViewDragImage(DCCollectionView*, const QList<int>&, OBLViewController*) { return {}; }
    virtual bool answersWriteItems() const { return false; }
    virtual bool collectionViewWriteItems(DCCollectionView*, const QList<int>&, QMimeData*) { return false; }

    // Drops of the registered types.
    virtual Qt::DropAction collectionViewValidateDrop(DCCollectionView*, QDropEvent*) { return Qt::IgnoreAction; }
    virtual bool collectionViewAcceptDrop(DCCollectionView*, QDropEvent*) { return false; }
};

// The owning page controller, as the view sees it.
class DCCollectionViewOwner
{
public:
    virtual ~DCCollectionViewOwner() = default;
    virtual bool answersInterpretKeyEvents() const { return false; }
    virtual bool interpretKeyEvents(const QList<QKeyEvent*>&) { return false; }
};

class DCCollectionView : public QListView, public QVDropTarget
{
    Q_OBJECT
public:
    static constexpr int NoItem = std::numeric_limits<int>::max();

    explicit DCCollectionView(QWidget* parent = nullptr);
    ~DCCollectionView() override;

    // What loading from an interface file adds: the application's drag types.
    void awakeFromNib();

    QAbstractScrollArea* scrollView() const { return m_scrollView; }
    void setScrollView(QAbstractScrollArea* scrollView) { m_scrollView = scrollView; }
    DCCollectionViewOwner* viewCtrl() const { return m_viewCtrl; }
    void setViewCtrl(DCCollectionViewOwner* owner) { m_viewCtrl = owner; }
    DCCollectionViewDelegate* collectionDelegate() const { return m_delegate; }
    void setCollectionDelegate(DCCollectionViewDelegate* delegate) { m_delegate = delegate; }

    // The control's reload: new items and groups; emptyCaches also drops the
    // pool of item view controllers. The completion runs once the items are
    // in the list.
    virtual void reloadDataWithItems(const QVariantList& items, const std::vector<DCCollectionGroup>& groups,
                                     bool emptyCaches, const std::function<void()>& completion = {});
    // Again with the current items and groups, caches kept.
    virtual void reloadData();
    // A list that grows while it loads: a reload keeps the shown item views
    // whose item is the same at the same place, instead of handing every
    // one back and showing it again.
    void setKeepsShownItemsOnReload(bool keeps) { m_keepsShownItems = keeps; }
    const QVariantList& contentArray() const { return m_model->items(); }
    const std::vector<DCCollectionGroup>& groups() const { return m_model->groups(); }

    // The layout: an item's rectangle (empty for none) and the item at a
    // point (NoItem between items).
    QRectF itemRect(int index);
    int indexOfItemAt(QPointF point) const;

    QList<int> selectionIndexes() const;
    void selectItemsAtIndexes(const QList<int>& indexes);

    // The controller showing the item, if it is visible.
    OBLViewController* viewControllerForItem(int index) const;
    QList<OBLViewController*> visibleViewControllerArray() const;

    // Scrolling; nothing without a scroll view.
    void scrollToPointPosition(QPointF point);
    void scrollItemToTopByIndex(int index);
    void scrollItemToTopByIndex(int index, float inItemPosition);
    void scrollItemToVisiableByIndex(int index, float inItemPositionTop, float andBottom);

    // The visible origin each scroll asks for, from the content size, the
    // visible size and the current origin; none where it leaves the view.
    struct ScrollGeometry
    {
        QSizeF content;
        QSizeF visible;
        QPointF origin;
    };
    static QPointF originForPoint(const ScrollGeometry& geometry, QPointF point);
    static QPointF originForItemTop(const ScrollGeometry& geometry, const QRectF& item, double offset);
    static std::optional<QPointF> originForItemBand(const ScrollGeometry& geometry, const QRectF& item, double top,
                                                    double bottom);

    // Drags: the items a drag from a point carries (none between items), the
    // data the page writes for them and its image. The drag itself then runs
    // (initiateDraggingSessionWithEvent).
    QList<int> draggedIndexesAt(QPointF point) const;
    std::unique_ptr<QMimeData> dragPasteboard(const QList<int>& indexes);
    QPixmap delegateDragImageForRowsWithIndexes(const QList<int>& indexes, OBLViewController* viewController);
    bool delegateWriteIndexes(const QList<int>& indexes, QMimeData* pasteboard);
    void initiateDraggingSessionWithEvent(const QMouseEvent* event);
    // The operations a drag out of the view offers its destination; copy
    // and move unless a page narrows them. The drag proposes copy whenever
    // it is offered.
    Qt::DropActions draggingSourceOperationMask() const { return m_draggingSourceOperationMask; }
    void setDraggingSourceOperationMask(Qt::DropActions mask) { m_draggingSourceOperationMask = mask; }

    void registerForDraggedTypes(const QStringList& types);
    const QStringList& registeredDraggedTypes() const { return m_draggedTypes; }

    // Keys: the page first, then the view's own handling (selection moves).
    // Without a page or without events nothing happens.
    void interpretKeyEvents(const QList<QKeyEvent*>& events);

    // A drop handed on by a view over the page (an empty page's image).
    Qt::DropAction draggingEntered(QDropEvent* drag) override;
    bool performDragOperation(QDropEvent* drag) override;

protected:
    DCCollectionViewModel* collectionModel() const { return m_model; }
    // The visible items' controllers again; after every layout and scroll.
    void tileVisibleItems();

    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    bool carriesRegisteredType(const QMimeData* data) const;
    void hideItemController(int index);
    std::shared_ptr<OBLViewController> releaseItemController(int index);
    void emptyCaches();
    ScrollGeometry scrollGeometry() const;
    void applyOrigin(QPointF origin);

    DCCollectionViewModel* m_model;
    QPointer<QAbstractScrollArea> m_scrollView;
    DCCollectionViewOwner* m_viewCtrl = nullptr;
    DCCollectionViewDelegate* m_delegate = nullptr;
    QStringList m_draggedTypes;
    QPointF m_pressPosition;
    QHash<int, std::shared_ptr<OBLViewController>> m_visibleControllers;
    bool m_keepsShownItems = false;
    Qt::DropActions m_draggingSourceOperationMask = Qt::CopyAction | Qt::MoveAction;
    std::vector<std::shared_ptr<OBLViewController>> m_reusePool;
};
