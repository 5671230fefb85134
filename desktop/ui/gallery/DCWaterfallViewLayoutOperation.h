#pragma once
// One layout pass of a waterfall view, run on the layout manager's queue.
// The geometry itself is a pure function of what the view held when the
// pass was asked for (read on the main thread) and of the sizes the page
// answers item by item (asked from the worker), so it is tested alone.
//
// Two layouts: vertical (type 0), rows of fixed-width cells each with its
// own height; horizontal (type 1), one strip of items each with its own
// width. Positions are the content's own, y down; running positions are
// whole numbers, truncated toward zero after each advance.
#include "OBLOperation.h"

#include <QRectF>
#include <QSizeF>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DCWaterfallCellConfigure;
class DCWaterfallView;

// The control's record of one content item.
struct DCWaterfallLayoutItem
{
    qint64 itemIndex = 0;
    qint64 columnIndex = 0;
    qint64 rowIndex = 0;
    QRectF itemRect;
    // The item rectangle inset by the selection margin on each side.
    QRectF contentRect;
};

struct DCWaterfallLayoutGroup
{
    qint64 location = 0;
    qint64 length = 0;
    bool collapsed = false;
};

// What one pass reads once at its start.
struct DCWaterfallLayoutInput
{
    int layoutType = 0;
    QRectF visibleRect;
    QSizeF cellSize;
    QSizeF selectionInset;
    qint64 count = 0;
    std::vector<DCWaterfallLayoutGroup> groups;
    // The delegate's top offset for items (whole), when it gives one.
    std::optional<double> topOffset;
    double groupHeaderHeight = 0;
    // The delegate answers the size of each item (the waterfall page always
    // does); without it every item keeps the cell size.
    bool delegateSizes = false;
};

class DCWaterfallViewLayoutOperation : public OBLOperation
{
public:
    // Height (vertical) or width (horizontal) of the item at an index.
    using ItemSize = std::function<double(qint64 index)>;
    using LayoutCallBack = std::function<void(int index, const QRectF& frame)>;

    DCWaterfallViewLayoutOperation();
    ~DCWaterfallViewLayoutOperation() override;

    // The item layouts of one pass; none for a layout type other than 0 or 1
    // or once cancelled (checked before each item and at the end).
    static std::optional<std::vector<DCWaterfallLayoutItem>> layoutItems(const DCWaterfallLayoutInput& input,
                                                                         const ItemSize& itemSize,
                                                                         const std::function<bool()>& cancelled = {});
    // The view's contents size after a layout: vertical, as wide as the
    // visible area and high enough for the items (at least the visible
    // height); horizontal, the current height, and the visible width or the
    // last item's right edge when that is larger; other types keep it.
    static QSizeF sizeToFit(int layoutType, QSizeF current, const QRectF& visibleRect,
                            const std::vector<DCWaterfallLayoutItem>& layouts);

    // Main thread, before the operation is queued: reads the view.
    void setCollectionView(DCWaterfallView* view);
    void setLayoutCallBack(LayoutCallBack callBack);
    void setLayoutCompletionBlock(std::function<void()> completion);
    void setLayoutType(int type) { m_input.layoutType = type; }
    const DCWaterfallLayoutInput& input() const { return m_input; }

    // Where a finished pass is handed in on the main thread: the manager's
    // current request number and list of item layouts. A pass applies only
    // while its number is still the current one.
    struct Sink
    {
        std::atomic<quint64> generation{0};
        std::vector<DCWaterfallLayoutItem> layouts; // main thread only
    };
    void setSink(std::weak_ptr<Sink> sink, quint64 generation);

protected:
    void main() override;

private:
    bool outdated() const;

    DCWaterfallLayoutInput m_input;
    bool m_isWaterfall = false;
    std::shared_ptr<DCWaterfallCellConfigure> m_configure;
    LayoutCallBack m_layoutCallBack;
    std::function<void()> m_completion;
    std::weak_ptr<Sink> m_sink;
    quint64 m_generation = 0;
};
