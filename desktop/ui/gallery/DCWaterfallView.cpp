#include "DCWaterfallView.h"

#include "DCWaterfallViewLayoutManager.h"

#include <QPointer>
#include <QResizeEvent>

DCWaterfallView::DCWaterfallView(QWidget* parent)
    : DCCollectionView(parent)
    , m_layoutManager(std::make_unique<DCWaterfallViewLayoutManager>(this))
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// The manager goes first: rows still on their way find the view gone.
DCWaterfallView::~DCWaterfallView()
{
    m_layoutManager.reset();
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
    auto heights = std::make_shared<std::vector<double>>(contentArray().size(), 0.0);
    m_layoutManager->enumerateItems(
        [heights](int index, const QRectF& frame) {
            if (index >= 0 && index < static_cast<int>(heights->size()))
                (*heights)[index] = frame.height();
        },
        [self, heights, completion] {
            if (!self)
                return;
            self->m_rowHeights = *heights;
            self->collectionModel()->setRowHeights(self->m_rowHeights, self->viewport()->width());
            self->scheduleDelayedItemsLayout();
            self->executeDelayedItemsLayout();
            if (completion)
                completion();
        });
}

void DCWaterfallView::resizeEvent(QResizeEvent* event)
{
    if (event->oldSize().width() != event->size().width() && !m_rowHeights.empty())
        collectionModel()->setRowHeights(m_rowHeights, viewport()->width());
    DCCollectionView::resizeEvent(event);
}
