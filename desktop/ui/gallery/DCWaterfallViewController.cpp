#include "DCWaterfallViewController.h"

#include "DCWaterfallView.h"

DCWaterfallViewController::DCWaterfallViewController() = default;

DCWaterfallViewController::~DCWaterfallViewController()
{
    setCellConfigure4Waterfall(nullptr);
}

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

double DCWaterfallViewController::waterfallViewHeightOfRow(DCWaterfallView*, qint64 index)
{
    const std::shared_ptr<DCWaterfallCellConfigure> configure = cellConfigure4Waterfall();
    return configure ? configure->waterfallViewHeightOfRow(static_cast<int>(index)) : 0;
}

double DCWaterfallViewController::waterfallViewWidthOfColumn(DCWaterfallView*, qint64 index)
{
    const std::shared_ptr<DCWaterfallCellConfigure> configure = cellConfigure4Waterfall();
    return configure ? configure->waterfallViewWidthOfColumn(static_cast<int>(index)) : 0;
}

DCCollectionView* DCWaterfallViewController::makeCollectionView()
{
    auto* waterfall = new DCWaterfallView;
    waterfall->setLayoutType(m_layoutType);
    return waterfall;
}
