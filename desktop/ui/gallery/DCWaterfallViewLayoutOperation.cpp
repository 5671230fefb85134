#include "DCWaterfallViewLayoutOperation.h"

#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "OBLMainThread.h"

DCWaterfallViewLayoutOperation::DCWaterfallViewLayoutOperation() = default;

DCWaterfallViewLayoutOperation::~DCWaterfallViewLayoutOperation() = default;

void DCWaterfallViewLayoutOperation::setCollectionView(DCWaterfallView* view)
{
    if (!view)
        return;
    m_itemCount = static_cast<int>(view->contentArray().size());
    m_width = view->viewport()->width();
    m_defaultHeight = view->collectionDelegate() ? view->collectionDelegate()->collectionViewItemSize(view).height() : 0;
    if (auto* owner = dynamic_cast<DCWaterfallViewController*>(view->viewCtrl()))
        m_configure = owner->cellConfigure4Waterfall();
}

void DCWaterfallViewLayoutOperation::setLayoutCallBack(std::function<void(int, const QRectF&)> callBack)
{
    m_layoutCallBack = std::move(callBack);
}

void DCWaterfallViewLayoutOperation::setLayoutCompletionBlock(std::function<void()> completion)
{
    m_completion = std::move(completion);
}

void DCWaterfallViewLayoutOperation::setGeneration(std::shared_ptr<std::atomic<quint64>> current, quint64 mine)
{
    m_current = std::move(current);
    m_generation = mine;
}

bool DCWaterfallViewLayoutOperation::outdated() const
{
    return isCancelled() || (m_current && m_current->load() != m_generation);
}

void DCWaterfallViewLayoutOperation::main()
{
    // Every kind is laid out as the vertical waterfall: one item per row.
    m_frames.clear();
    m_frames.reserve(m_itemCount);
    double y = 0;
    for (int row = 0; row < m_itemCount; ++row) {
        if (outdated())
            return;
        const double height = m_configure ? m_configure->waterfallViewHeightOfRow(row) : m_defaultHeight;
        m_frames.emplace_back(0, y, m_width, height);
        y += height;
    }
    if (outdated())
        return;
    OBLMainThread::async([frames = m_frames, callBack = m_layoutCallBack, completion = m_completion,
                          current = m_current, generation = m_generation] {
        // A newer request came while these rows were on their way.
        if (current && current->load() != generation)
            return;
        if (callBack) {
            for (int index = 0; index < static_cast<int>(frames.size()); ++index)
                callBack(index, frames[index]);
        }
        if (completion)
            completion();
    });
}
