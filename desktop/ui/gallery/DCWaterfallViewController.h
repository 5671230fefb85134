#pragma once
// The collection page controller of a waterfall (the interface file
// "DCWaterfallViewController"): its grid is a waterfall view of the layout
// type given here, whose row heights come from the cell configuration.
#include "QVCollectionViewController.h"

#include <memory>
#include <mutex>

class DCWaterfallView;

// Asked on the layout's worker thread: it must not touch widgets.
class DCWaterfallCellConfigure
{
public:
    virtual ~DCWaterfallCellConfigure() = default;
    virtual double waterfallViewHeightOfRow(int row) = 0;
    virtual double waterfallViewWidthOfColumn(int) { return 0; }
};

class DCWaterfallViewController : public QVCollectionViewController
{
    Q_OBJECT
public:
    DCWaterfallViewController();
    ~DCWaterfallViewController() override;

    // Any thread.
    std::shared_ptr<DCWaterfallCellConfigure> cellConfigure4Waterfall() const;
    void setCellConfigure4Waterfall(std::shared_ptr<DCWaterfallCellConfigure> configure);

    // 0: vertical. Given to the waterfall view when the view loads.
    int layoutType() const { return m_layoutType; }
    void setLayoutType(int type) { m_layoutType = type; }

    DCWaterfallView* waterfallView();

protected:
    DCCollectionView* makeCollectionView() override;

private:
    mutable std::mutex m_configureLock;
    std::shared_ptr<DCWaterfallCellConfigure> m_cellConfigure;
    int m_layoutType = 0;
};
