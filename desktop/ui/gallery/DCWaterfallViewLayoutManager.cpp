#include "DCWaterfallViewLayoutManager.h"

#include "DCWaterfallView.h"
#include "OBLOperationQueue.h"

#include <typeinfo>

DCWaterfallViewLayoutManager::DCWaterfallViewLayoutManager(DCCollectionView* collectionView)
    : m_collectionView(collectionView)
    , m_queue(std::make_unique<OBLOperationQueue>(QStringLiteral("DCWaterfallViewLayout")))
{
    m_queue->setMaxConcurrentOperationCount(1);
}

DCWaterfallViewLayoutManager::~DCWaterfallViewLayoutManager()
{
    ++m_sink->generation;
    m_queue->cancelAllOperations();
    m_queue.reset();
}

void DCWaterfallViewLayoutManager::enumerateItems(LayoutCallBack itemHandler, std::function<void()> completion)
{
    auto* waterfall = dynamic_cast<DCWaterfallView*>(m_collectionView);
    if (!waterfall || typeid(*waterfall) != typeid(DCWaterfallView) || !waterfall->viewCtrl())
        return;
    auto operation = std::make_shared<DCWaterfallViewLayoutOperation>();
    operation->setLayoutType(waterfall->layoutType());
    operation->setCollectionView(waterfall);
    operation->setLayoutCallBack(std::move(itemHandler));
    operation->setLayoutCompletionBlock(std::move(completion));
    operation->setSink(m_sink, ++m_sink->generation);
    m_queue->cancelAllOperations();
    m_queue->addOperation(operation);
}
