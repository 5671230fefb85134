#include "DCWaterfallView.h"

#include "DCWaterfallViewLayoutManager.h"
#include "QVCollectionViewController.h"

#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

constexpr int kScrollStep = 20;

Qt::KeyboardModifiers withoutSelectionKeys(Qt::KeyboardModifiers modifiers)
{
    return modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
}

} // namespace

DCWaterfallView::DCWaterfallView(QWidget* parent)
    : DCCollectionView(parent)
    , m_layoutManager(std::make_unique<DCWaterfallViewLayoutManager>(this))
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// The manager goes first: layouts still on their way find the view gone.
DCWaterfallView::~DCWaterfallView()
{
    m_layoutManager.reset();
}

void DCWaterfallView::setLayoutType(int type)
{
    m_layoutType = type;
    // The list's own places, for items no layout covers yet.
    setFlow(type == 1 ? QListView::LeftToRight : QListView::TopToBottom);
}

QRectF DCWaterfallView::visibleContentRect() const
{
    return QRectF(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                  viewport()->height());
}

DCWaterfallLayoutInput DCWaterfallView::layoutInput() const
{
    DCWaterfallLayoutInput input;
    input.layoutType = m_layoutType;
    input.visibleRect = visibleContentRect();
    input.count = contentArray().size();
    auto* page = dynamic_cast<QVCollectionViewController*>(viewCtrl());
    auto* self = const_cast<DCWaterfallView*>(this);
    if (DCCollectionViewDelegate* delegate = collectionDelegate()) {
        QSizeF cell = delegate->collectionViewItemSize(self);
        // A cell as wide as the widget is as wide as what it shows: the
        // scroll bar takes its part of the widget, not of the content.
        if (m_layoutType == 0 && qFuzzyCompare(cell.width() + 1, width() + 1.0))
            cell.setWidth(input.visibleRect.width());
        input.cellSize = cell;
    } else {
        // Without a page configuration a cell is as large as what is visible.
        input.cellSize = input.visibleRect.size();
    }
    if (page) {
        input.selectionInset = page->insetMarginForSelectingItemsInCollectionView(self);
        input.topOffset = page->topOffsetForItemsInCollectionView(self);
        input.groupHeaderHeight = page->groupHeaderHeightForCollectionView(self);
    }
    qint64 location = 0;
    for (const DCCollectionGroup& group : groups()) {
        input.groups.push_back({location, group.itemCount, false});
        location += group.itemCount;
    }
    return input;
}

void DCWaterfallView::reloadDataWithItems(const QVariantList& items, const std::vector<DCCollectionGroup>& groups,
                                          bool emptyCaches, const std::function<void()>& completion)
{
    DCCollectionView::reloadDataWithItems(items, groups, emptyCaches, completion);
    setUniformItemSizes(false);
    layoutItems();
}

void DCWaterfallView::layoutItems(const std::function<void()>& completion)
{
    QPointer<DCWaterfallView> self(this);
    m_layoutManager->enumerateItems({}, [self, completion] {
        if (!self)
            return;
        self->applyItemLayouts();
        if (completion)
            completion();
    });
}

void DCWaterfallView::applyItemLayouts()
{
    const std::vector<DCWaterfallLayoutItem>& layouts = m_layoutManager->itemLayouts();
    // The first layout starts from a frame as large as what is visible.
    const QSizeF frame = m_laidOut ? m_contentsSize : QSizeF(viewport()->size());
    m_laidOut = true;
    m_contentsSize = DCWaterfallViewLayoutOperation::sizeToFit(m_layoutType, frame, visibleContentRect(), layouts);
    if (m_layoutType == 0) {
        // The list's own rows follow, for the keys that move through them.
        std::vector<double> heights(contentArray().size(), 0.0);
        for (const DCWaterfallLayoutItem& item : layouts) {
            if (item.itemIndex >= 0 && item.itemIndex < static_cast<qint64>(heights.size()))
                heights[item.itemIndex] = item.itemRect.height();
        }
        collectionModel()->setRowHeights(std::move(heights), viewport()->width());
    }
    scheduleDelayedItemsLayout();
    executeDelayedItemsLayout();
    updateGeometries();
}

const DCWaterfallLayoutItem* DCWaterfallView::layoutOfItem(int index) const
{
    const std::vector<DCWaterfallLayoutItem>& layouts = m_layoutManager->itemLayouts();
    if (index < 0 || index >= static_cast<int>(layouts.size()) || index >= contentArray().size())
        return nullptr;
    return &layouts[index];
}

QRectF DCWaterfallView::itemRect(int index)
{
    if (const DCWaterfallLayoutItem* item = layoutOfItem(index))
        return item->itemRect;
    return DCCollectionView::itemRect(index);
}

QRect DCWaterfallView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const int item = collectionModel()->itemIndexOfRow(index.row());
    if (m_layoutManager->itemLayouts().empty())
        return DCCollectionView::visualRect(index);
    if (item < 0)
        return {}; // the layouts keep the headers' room; nothing is drawn there
    const DCWaterfallLayoutItem* layout = layoutOfItem(item);
    if (!layout)
        return DCCollectionView::visualRect(index);
    return layout->itemRect.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()).toRect();
}

QModelIndex DCWaterfallView::indexAt(const QPoint& point) const
{
    const std::vector<DCWaterfallLayoutItem>& layouts = m_layoutManager->itemLayouts();
    if (layouts.empty())
        return DCCollectionView::indexAt(point);
    const QPointF at = QPointF(point) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const qint64 count = std::min<qint64>(static_cast<qint64>(layouts.size()), contentArray().size());
    for (qint64 index = 0; index < count; ++index) {
        const QRectF& rect = layouts[index].itemRect;
        if (at.x() >= rect.left() && at.x() < rect.right() && at.y() >= rect.top() && at.y() < rect.bottom()) {
            const int row = collectionModel()->rowOfItem(static_cast<int>(index));
            return row >= 0 && row < collectionModel()->rowCount() ? collectionModel()->index(row) : QModelIndex();
        }
    }
    return {};
}

void DCWaterfallView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const std::vector<DCWaterfallLayoutItem>& layouts = m_layoutManager->itemLayouts();
    if (layouts.empty()) {
        DCCollectionView::setSelection(rect, command);
        return;
    }
    const QRectF area = QRectF(rect.normalized())
                            .translated(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QItemSelection selection;
    const qint64 count = std::min<qint64>(static_cast<qint64>(layouts.size()), contentArray().size());
    for (qint64 index = 0; index < count; ++index) {
        if (!layouts[index].itemRect.intersects(area))
            continue;
        const int row = collectionModel()->rowOfItem(static_cast<int>(index));
        if (row < 0 || row >= collectionModel()->rowCount())
            continue;
        const QModelIndex at = collectionModel()->index(row);
        selection.merge(QItemSelection(at, at), QItemSelectionModel::Select);
    }
    selectionModel()->select(selection, command);
}

QRegion DCWaterfallView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QModelIndex& index : selection.indexes())
        region += visualRect(index);
    return region;
}

void DCWaterfallView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (m_layoutManager->itemLayouts().empty()) {
        DCCollectionView::scrollTo(index, hint);
        return;
    }
    const QRect place = visualRect(index);
    if (place.isEmpty())
        return;
    const QRect shown = viewport()->rect();
    if (place.left() < shown.left() || place.width() > shown.width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + place.left());
    else if (place.right() > shown.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + place.right() - shown.right());
    if (place.top() < shown.top() || place.height() > shown.height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + place.top());
    else if (place.bottom() > shown.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + place.bottom() - shown.bottom());
}

void DCWaterfallView::updateScrollRanges()
{
    const QSize shown = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, qRound(m_contentsSize.width()) - shown.width()));
    horizontalScrollBar()->setPageStep(shown.width());
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setRange(0, std::max(0, qRound(m_contentsSize.height()) - shown.height()));
    verticalScrollBar()->setPageStep(shown.height());
    verticalScrollBar()->setSingleStep(kScrollStep);
}

void DCWaterfallView::updateGeometries()
{
    if (!m_laidOut) {
        DCCollectionView::updateGeometries();
        return;
    }
    // Once laid out, the scroll ranges are the waterfall's alone. The list's
    // own rows (one under another, or the new items' before their pass)
    // would set others first: where one fits the view and the other does
    // not, the scroll bar showed and hid by turns, each turn a new width
    // asking for a new pass that outdated the one on its way.
    QAbstractItemView::updateGeometries();
    updateScrollRanges();
    tileVisibleItems();
}

void DCWaterfallView::resizeEvent(QResizeEvent* event)
{
    // The contents' size follows the visible size at once; a vertical
    // waterfall's rows follow its width with the next pass.
    if (m_laidOut)
        m_contentsSize = DCWaterfallViewLayoutOperation::sizeToFit(
            m_layoutType, m_contentsSize, visibleContentRect(), m_layoutManager->itemLayouts());
    DCCollectionView::resizeEvent(event);
    if (m_layoutType == 0 && event->oldSize().width() != event->size().width())
        layoutItems();
}

template<class Handler>
void DCWaterfallView::withPlainClick(QMouseEvent* event, Handler handler)
{
    if (!m_ignoresModifierKeys) {
        handler(event);
        return;
    }
    QMouseEvent plain(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                      event->button(), event->buttons(), withoutSelectionKeys(event->modifiers()),
                      event->pointingDevice());
    handler(&plain);
    event->setAccepted(plain.isAccepted());
}

void DCWaterfallView::mousePressEvent(QMouseEvent* event)
{
    withPlainClick(event, [this](QMouseEvent* e) { DCCollectionView::mousePressEvent(e); });
}

void DCWaterfallView::mouseMoveEvent(QMouseEvent* event)
{
    withPlainClick(event, [this](QMouseEvent* e) { DCCollectionView::mouseMoveEvent(e); });
}

void DCWaterfallView::mouseReleaseEvent(QMouseEvent* event)
{
    withPlainClick(event, [this](QMouseEvent* e) { DCCollectionView::mouseReleaseEvent(e); });
}
