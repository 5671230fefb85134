#include "DCWaterfallViewController.h"

#include "DCWaterfallView.h"

DCWaterfallViewController::DCWaterfallViewController() = default;

DCWaterfallViewController::~DCWaterfallViewController() = default;

std::shared_ptr<DCWaterfallCellConfigure> DCWaterfallViewController::cellConfigure4Waterfall() const
{
    const std::scoped_lock lock(m_configureLock);
    return m_cellConfigure;
}

void DCWaterfallViewController::setCellConfigure4Waterfall(std::shared_ptr<DCWaterfallCellConfigure> configure)
{
    const std::scoped_lock lock(m_configureLock);
    m_cellConfigure = std::move(configure);
}

DCWaterfallView* DCWaterfallViewController::waterfallView()
{
    return static_cast<DCWaterfallView*>(collectionView());
}

DCCollectionView* DCWaterfallViewController::makeCollectionView()
{
    auto* waterfall = new DCWaterfallView;
    waterfall->setLayoutType(m_layoutType);
    return waterfall;
}
