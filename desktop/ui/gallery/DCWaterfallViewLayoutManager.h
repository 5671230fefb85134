#pragma once
// Lays out a waterfall view: each request queues one layout pass on the
// manager's own queue, cancelling the passes still waiting; a pass that a
// newer request outdated publishes nothing. The item layouts of the last
// finished pass are kept here, replaced whole on the main thread.
#include "DCWaterfallViewLayoutOperation.h"

#include <functional>
#include <memory>
#include <vector>

class DCCollectionView;
class OBLOperationQueue;

class DCWaterfallViewLayoutManager
{
public:
    using LayoutCallBack = DCWaterfallViewLayoutOperation::LayoutCallBack;

    explicit DCWaterfallViewLayoutManager(DCCollectionView* collectionView);
    // Joins a running pass; its layouts are dropped.
    ~DCWaterfallViewLayoutManager();

    DCCollectionView* collectionView() const { return m_collectionView; }
    OBLOperationQueue& operationQueue() { return *m_queue; }
    // The control asks how many items a row holds: the waterfall says one.
    int maximumNumberOfItemsPerRow() const { return 1; }

    // Main thread: the item layouts of the last finished pass.
    const std::vector<DCWaterfallLayoutItem>& itemLayouts() const { return m_sink->layouts; }

    // Main thread. Only for a view that is exactly a waterfall view and has
    // a page controller; otherwise neither handler is ever called. The
    // handlers run on the main thread, the item handler once per item with
    // its frame, then the completion, once the pass's layouts are in place.
    void enumerateItems(LayoutCallBack itemHandler, std::function<void()> completion);

private:
    DCCollectionView* m_collectionView;
    std::shared_ptr<DCWaterfallViewLayoutOperation::Sink> m_sink =
        std::make_shared<DCWaterfallViewLayoutOperation::Sink>();
    std::unique_ptr<OBLOperationQueue> m_queue;
};
