#pragma once
// Lays out a waterfall view: at most one item per row, the rows computed by
// a layout operation on the manager's own queue. A new request cancels what
// waits and outdates what runs, so only the newest request's rows arrive;
// they arrive on the main thread.
#include <QRectF>

#include <atomic>
#include <functional>
#include <memory>

class DCCollectionView;
class OBLOperationQueue;

class DCWaterfallViewLayoutManager
{
public:
    using LayoutCallBack = std::function<void(int index, const QRectF& frame)>;

    explicit DCWaterfallViewLayoutManager(DCCollectionView* collectionView);
    // Joins a running layout; its rows are dropped.
    ~DCWaterfallViewLayoutManager();

    DCCollectionView* collectionView() const { return m_collectionView; }
    OBLOperationQueue& operationQueue() { return *m_queue; }
    int maximumNumberOfItemsPerRow() const { return 1; }

    // Main thread. Only for a view that is exactly a waterfall view and has
    // a page controller; otherwise neither handler is ever called. The
    // handlers run on the main thread, the item handler once per item with
    // its frame, then the completion.
    void enumerateItems(LayoutCallBack itemHandler, std::function<void()> completion);

private:
    DCCollectionView* m_collectionView;
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    std::unique_ptr<OBLOperationQueue> m_queue;
};
