#include "DCCollectionView.h"

#include "OBLViewController.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

// The drag types a collection view of an interface file takes, in order.
const QStringList& applicationDragTypes()
{
    static const QStringList types{
        QStringLiteral("text/uri-list"), // file names
        QStringLiteral("QV_MusicGroup_PboardType"),
        QStringLiteral("QV_GalleryAlbumGroup_PboardType"),
        QStringLiteral("QV_GalleryTimelineGroup_PboardType"),
        QStringLiteral("QV_GalleryFiles_PboardType"),
    };
    return types;
}

// Items are the item view controllers' to draw; a group header is its text
// across the whole row.
class CollectionItemDelegate : public QStyledItemDelegate
{
public:
    explicit CollectionItemDelegate(DCCollectionView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(DCCollectionViewModel::IsHeaderRole).toBool())
            return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QSize size = index.data(Qt::SizeHintRole).toSize();
        if (index.data(DCCollectionViewModel::IsHeaderRole).toBool())
            return {std::max(1, m_view->viewport()->width() - 1), size.height()};
        return size;
    }

private:
    DCCollectionView* m_view;
};

// Largest origin in one direction; none when the content is the smaller.
double limited(double value, double content, double visible)
{
    const double largest = std::trunc(content - visible);
    return largest < 0 ? value : std::min(value, largest);
}

} // namespace

DCCollectionView::DCCollectionView(QWidget* parent)
    : QListView(parent)
    , m_model(new DCCollectionViewModel(this))
{
    setModel(m_model);
    setItemDelegate(new CollectionItemDelegate(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // In one pass: a fetch lays the list out again from the top, and a
    // batched layout would shrink the scroll range meanwhile, throwing the
    // view back and fetching again before the rows in hand were shown.
    setLayoutMode(QListView::SinglePass);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
}

DCCollectionView::~DCCollectionView()
{
    m_scrollView = nullptr;
    m_viewCtrl = nullptr;
}

void DCCollectionView::awakeFromNib()
{
    registerForDraggedTypes(applicationDragTypes());
}

void DCCollectionView::reloadDataWithItems(const QVariantList& items, const std::vector<DCCollectionGroup>& groups,
                                           bool emptyCachesToo, const std::function<void()>& completion)
{
    const QList<int> shown = m_visibleControllers.keys();
    const QVariantList& before = m_model->items();
    for (int index : shown) {
        if (m_keepsShownItems && index < items.size() && index < before.size() && items.at(index) == before.at(index))
            continue;
        hideItemController(index);
    }
    if (emptyCachesToo)
        emptyCaches();
    if (m_delegate)
        m_model->setItemSize(m_delegate->collectionViewItemSize(this));
    m_model->reload(items, groups);
    // Headers differ in size from the items.
    setUniformItemSizes(!m_model->hasGroups() && viewMode() == QListView::IconMode);
    if (completion)
        completion();
}

void DCCollectionView::reloadData()
{
    const QVariantList items = m_model->items();
    const std::vector<DCCollectionGroup> groups = m_model->groups();
    reloadDataWithItems(items, groups, false, [] {});
}

QRectF DCCollectionView::itemRect(int index)
{
    const int row = m_model->rowOfItem(index);
    if (row < 0)
        return {};
    m_model->fetchThroughItem(index);
    executeDelayedItemsLayout();
    return QRectF(rectForIndex(m_model->index(row)));
}

int DCCollectionView::indexOfItemAt(QPointF point) const
{
    const QPoint inViewport = (point - QPointF(horizontalOffset(), verticalOffset())).toPoint();
    const int item = m_model->itemIndexOfRow(indexAt(inViewport).row());
    return item < 0 ? NoItem : item;
}

QList<int> DCCollectionView::selectionIndexes() const
{
    QList<int> indexes;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        const int item = m_model->itemIndexOfRow(index.row());
        if (item >= 0)
            indexes.append(item);
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void DCCollectionView::selectItemsAtIndexes(const QList<int>& indexes)
{
    QItemSelection selection;
    for (int item : indexes) {
        const int row = m_model->rowOfItem(item);
        if (row < 0)
            continue;
        m_model->fetchThroughItem(item);
        selection.select(m_model->index(row), m_model->index(row));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

OBLViewController* DCCollectionView::viewControllerForItem(int index) const
{
    const auto found = m_visibleControllers.constFind(index);
    return found == m_visibleControllers.cend() ? nullptr : found->get();
}

QList<OBLViewController*> DCCollectionView::visibleViewControllerArray() const
{
    QList<int> indexes = m_visibleControllers.keys();
    std::sort(indexes.begin(), indexes.end());
    QList<OBLViewController*> controllers;
    for (int index : indexes)
        controllers.append(m_visibleControllers.value(index).get());
    return controllers;
}

// --- Scrolling -----------------------------------------------------------

QPointF DCCollectionView::originForPoint(const ScrollGeometry& g, QPointF point)
{
    return {limited(point.x(), g.content.width(), g.visible.width()),
            limited(point.y(), g.content.height(), g.visible.height())};
}

QPointF DCCollectionView::originForItemTop(const ScrollGeometry& g, const QRectF& item, double offset)
{
    return originForPoint(g, QPointF(item.x(), item.y() + offset));
}

std::optional<QPointF> DCCollectionView::originForItemBand(const ScrollGeometry& g, const QRectF& item, double top,
                                                            double bottom)
{
    const double visibleHeight = g.visible.height();
    if (visibleHeight <= bottom - top)
        return originForItemTop(g, item, top);
    const double bandTop = std::trunc(item.y() + top);
    const double bandBottom = std::trunc(item.y() + bottom);
    const double y0 = g.origin.y();
    double y;
    if (y0 > bandTop)
        y = bandTop;
    else if (bandBottom > y0 + visibleHeight)
        y = bandBottom - visibleHeight;
    else
        return std::nullopt;
    // The band's y is kept as found: only x is limited.
    return QPointF(limited(item.x(), g.content.width(), g.visible.width()), y);
}

DCCollectionView::ScrollGeometry DCCollectionView::scrollGeometry() const
{
    return {QSizeF(contentsSize()), QSizeF(viewport()->size()), QPointF(horizontalOffset(), verticalOffset())};
}

// The scroll bars hold the origin; they keep it within the content.
void DCCollectionView::applyOrigin(QPointF origin)
{
    m_scrollView->horizontalScrollBar()->setValue(qRound(origin.x()));
    m_scrollView->verticalScrollBar()->setValue(qRound(origin.y()));
}

void DCCollectionView::scrollToPointPosition(QPointF point)
{
    if (!m_scrollView)
        return;
    applyOrigin(originForPoint(scrollGeometry(), point));
}

void DCCollectionView::scrollItemToTopByIndex(int index)
{
    scrollItemToTopByIndex(index, 0);
}

void DCCollectionView::scrollItemToTopByIndex(int index, float inItemPosition)
{
    if (!m_scrollView)
        return;
    const QRectF item = itemRect(index);
    applyOrigin(originForItemTop(scrollGeometry(), item, inItemPosition));
}

void DCCollectionView::scrollItemToVisiableByIndex(int index, float inItemPositionTop, float andBottom)
{
    if (!m_scrollView)
        return;
    const QRectF item = itemRect(index);
    if (const std::optional<QPointF> origin = originForItemBand(scrollGeometry(), item, inItemPositionTop, andBottom))
        applyOrigin(*origin);
}

// --- Item view controllers -----------------------------------------------

void DCCollectionView::tileVisibleItems()
{
    if (!m_delegate)
        return;
    const QRect visible = viewport()->rect();
    // Rows are laid out in order, top to bottom (those not laid out yet, at
    // the end, have no rectangle): the first row not above the visible area
    // is found by halving, and the walk stops below it.
    const int rows = m_model->rowCount();
    const auto above = [&](int row) {
        const QRect place = visualRect(m_model->index(row));
        return place.isValid() && place.bottom() < visible.top();
    };
    int first = 0;
    for (int count = rows; count > 0;) {
        const int half = count / 2;
        if (above(first + half)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    QHash<int, QRect> shown;
    for (int row = first; row < rows; ++row) {
        const QRect place = visualRect(m_model->index(row));
        if (place.isValid() && place.top() > visible.bottom())
            break;
        const int item = m_model->itemIndexOfRow(row);
        if (item >= 0 && place.intersects(visible))
            shown.insert(item, place);
    }
    // Those that left give their controllers back first, for those that
    // came. A scroll step swaps most of the shown items: a controller that
    // goes straight to another item stays on screen and is only moved and
    // bound again; only those left over are hidden into the pool.
    std::vector<std::shared_ptr<OBLViewController>> leaving;
    const QList<int> before = m_visibleControllers.keys();
    for (int item : before) {
        if (!shown.contains(item))
            leaving.push_back(releaseItemController(item));
    }
    for (auto at = shown.cbegin(); at != shown.cend(); ++at) {
        std::shared_ptr<OBLViewController> controller = m_visibleControllers.value(at.key());
        if (!controller) {
            if (!leaving.empty()) {
                controller = std::move(leaving.back());
                leaving.pop_back();
            } else if (!m_reusePool.empty()) {
                controller = std::move(m_reusePool.back());
                m_reusePool.pop_back();
            } else {
                controller = m_delegate->collectionViewNewItemViewController(this);
            }
            if (!controller)
                continue;
            m_visibleControllers.insert(at.key(), controller);
            if (controller->view()->parentWidget() != viewport())
                controller->view()->setParent(viewport());
            m_delegate->collectionViewWillShowItem(this, controller.get(), at.key());
        }
        QWidget* itemView = controller->view();
        if (itemView->geometry() != at.value())
            itemView->setGeometry(at.value());
        if (itemView->isHidden())
            itemView->show();
    }
    for (std::shared_ptr<OBLViewController>& controller : leaving) {
        controller->view()->hide();
        m_reusePool.push_back(std::move(controller));
    }
}

// The controller leaves its item; its view stays where it is, shown, for
// the caller to hide or to give another item.
std::shared_ptr<OBLViewController> DCCollectionView::releaseItemController(int index)
{
    std::shared_ptr<OBLViewController> controller = m_visibleControllers.take(index);
    if (controller && m_delegate)
        m_delegate->collectionViewDidHideItem(this, controller.get(), index);
    return controller;
}

void DCCollectionView::hideItemController(int index)
{
    std::shared_ptr<OBLViewController> controller = m_visibleControllers.take(index);
    if (!controller)
        return;
    controller->view()->hide();
    if (m_delegate)
        m_delegate->collectionViewDidHideItem(this, controller.get(), index);
    m_reusePool.push_back(std::move(controller));
}

void DCCollectionView::emptyCaches()
{
    for (const std::shared_ptr<OBLViewController>& controller : m_reusePool)
        controller->releaseViewFromParent();
    m_reusePool.clear();
}

void DCCollectionView::updateGeometries()
{
    QListView::updateGeometries();
    tileVisibleItems();
}

void DCCollectionView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    tileVisibleItems();
}

void DCCollectionView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    tileVisibleItems();
}

// --- Keys ----------------------------------------------------------------

void DCCollectionView::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    if (!m_viewCtrl || events.isEmpty())
        return;
    if (m_viewCtrl->answersInterpretKeyEvents())
        m_viewCtrl->interpretKeyEvents(events);
    for (QKeyEvent* event : events)
        QListView::keyPressEvent(event);
}

void DCCollectionView::keyPressEvent(QKeyEvent* event)
{
    if (!m_viewCtrl) {
        event->ignore();
        return;
    }
    interpretKeyEvents({event});
}

// --- Mouse and drags -----------------------------------------------------

void DCCollectionView::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->position() + QPointF(horizontalOffset(), verticalOffset());
    QListView::mousePressEvent(event);
}

void DCCollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    const int item = indexOfItemAt(event->position() + QPointF(horizontalOffset(), verticalOffset()));
    if (item != NoItem && m_delegate)
        m_delegate->collectionViewDoubleClick(this, item);
}

void DCCollectionView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    if (m_delegate)
        m_delegate->collectionViewSelectionChanged(this);
}

QList<int> DCCollectionView::draggedIndexesAt(QPointF point) const
{
    const int item = indexOfItemAt(point);
    if (item == NoItem)
        return {};
    const QList<int> selection = selectionIndexes();
    return selection.contains(item) ? selection : QList<int>{item};
}

QPixmap DCCollectionView::delegateDragImageForRowsWithIndexes(const QList<int>& indexes,
                                                              OBLViewController* viewController)
{
    if (!m_delegate || !m_delegate->answersDragImage())
        return {};
    return m_delegate->collectionViewDragImage(this, indexes, viewController);
}

bool DCCollectionView::delegateWriteIndexes(const QList<int>& indexes, QMimeData* pasteboard)
{
    if (!m_delegate || !m_delegate->answersWriteItems())
        return false;
    return m_delegate->collectionViewWriteItems(this, indexes, pasteboard);
}

std::unique_ptr<QMimeData> DCCollectionView::dragPasteboard(const QList<int>& indexes)
{
    auto pasteboard = std::make_unique<QMimeData>();
    delegateWriteIndexes(indexes, pasteboard.get());
    return pasteboard;
}

void DCCollectionView::initiateDraggingSessionWithEvent(const QMouseEvent* event)
{
    const QPointF at = event->position() + QPointF(horizontalOffset(), verticalOffset());
    const QList<int> indexes = draggedIndexesAt(at);
    if (indexes.isEmpty())
        return;
    const int under = indexOfItemAt(at);
    const QPixmap image = delegateDragImageForRowsWithIndexes(indexes, viewControllerForItem(under));
    auto* drag = new QDrag(this); // the drag deletes itself when done
    drag->setMimeData(dragPasteboard(indexes).release());
    if (!image.isNull()) {
        // The image's bottom-left corner on the item's.
        const QRectF item = itemRect(under);
        const QPointF imageTopLeft(item.x(), item.bottom() - image.height() / image.devicePixelRatio());
        drag->setPixmap(image);
        drag->setHotSpot((at - imageTopLeft).toPoint());
    }
    const Qt::DropAction proposed = m_draggingSourceOperationMask.testFlag(Qt::CopyAction) ? Qt::CopyAction
                                                                                         : Qt::IgnoreAction;
    drag->exec(m_draggingSourceOperationMask, proposed);
}

void DCCollectionView::startDrag(Qt::DropActions)
{
    const QPointF inViewport = m_pressPosition - QPointF(horizontalOffset(), verticalOffset());
    const QMouseEvent press(QEvent::MouseButtonPress, inViewport, mapToGlobal(inViewport), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    initiateDraggingSessionWithEvent(&press);
}

void DCCollectionView::registerForDraggedTypes(const QStringList& types)
{
    for (const QString& type : types) {
        if (!m_draggedTypes.contains(type))
            m_draggedTypes.append(type);
    }
}

bool DCCollectionView::carriesRegisteredType(const QMimeData* data) const
{
    if (!data)
        return false;
    for (const QString& type : m_draggedTypes) {
        if (data->hasFormat(type))
            return true;
    }
    return false;
}

Qt::DropAction DCCollectionView::draggingEntered(QDropEvent* drag)
{
    if (!m_delegate || !carriesRegisteredType(drag->mimeData()))
        return Qt::IgnoreAction;
    return m_delegate->collectionViewValidateDrop(this, drag);
}

bool DCCollectionView::performDragOperation(QDropEvent* drag)
{
    if (!m_delegate || !carriesRegisteredType(drag->mimeData()))
        return false;
    return m_delegate->collectionViewAcceptDrop(this, drag);
}

void DCCollectionView::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action = draggingEntered(event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void DCCollectionView::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction action = draggingEntered(event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void DCCollectionView::dropEvent(QDropEvent* event)
{
    if (performDragOperation(event))
        event->acceptProposedAction();
    else
        event->ignore();
}
