#pragma once
// The collection page controller of a waterfall (the interface file
// "DCWaterfallViewController"): its grid is a waterfall view of the layout
// type given here, whose item sizes come from the cell configuration.
#include "QVCollectionViewController.h"

#include <memory>
#include <mutex>

class DCWaterfallView;

// What answers the sizes of a waterfall's items: the height of each item of
// a vertical waterfall, the width of each item of a horizontal one. The
// index is the item's index in the content, not a row or column number.
// Asked on the layout's worker thread: it must not touch widgets.
class DCWaterfallCellConfigure
{
public:
    virtual ~DCWaterfallCellConfigure() = default;
    virtual double waterfallViewHeightOfRow(int index) = 0;
    virtual double waterfallViewWidthOfColumn(int) { return 0; }
};
using DCWaterfallViewControllerCellConfigure = DCWaterfallCellConfigure;

// The waterfall view's delegate: the sizes, item by item.
class DCWaterfallViewDelegate
{
public:
    virtual ~DCWaterfallViewDelegate() = default;
    virtual double waterfallViewHeightOfRow(DCWaterfallView* view, qint64 index) = 0;
    virtual double waterfallViewWidthOfColumn(DCWaterfallView* view, qint64 index) = 0;
};

class DCWaterfallViewController : public QVCollectionViewController, public DCWaterfallViewDelegate
{
    Q_OBJECT
public:
    DCWaterfallViewController();
    ~DCWaterfallViewController() override;

    // Any thread. Released with the controller.
    std::shared_ptr<DCWaterfallCellConfigure> cellConfigure4Waterfall() const;
    void setCellConfigure4Waterfall(std::shared_ptr<DCWaterfallCellConfigure> configure);

    // 0 vertical, 1 horizontal. Set before the view loads, which gives it
    // to the waterfall view.
    int layoutType() const { return m_layoutType; }
    void setLayoutType(int type) { m_layoutType = type; }

    DCWaterfallView* waterfallView();

    // Forwarded unchanged to the cell configuration; 0 without one.
    double waterfallViewHeightOfRow(DCWaterfallView* view, qint64 index) override;
    double waterfallViewWidthOfColumn(DCWaterfallView* view, qint64 index) override;

protected:
    DCCollectionView* makeCollectionView() override;

private:
    mutable std::mutex m_configureLock;
    std::shared_ptr<DCWaterfallCellConfigure> m_cellConfigure;
    int m_layoutType = 0;
};
