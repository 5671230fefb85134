#include "DCWaterfallViewLayoutOperation.h"

#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "OBLMainThread.h"

#include <cmath>
#include <typeinfo>

namespace {

// The group an index falls in, walking forward as the pass goes.
class GroupCursor
{
public:
    explicit GroupCursor(const std::vector<DCWaterfallLayoutGroup>& groups) : m_groups(groups) {}

    const DCWaterfallLayoutGroup* current() const { return m_at < m_groups.size() ? &m_groups[m_at] : nullptr; }
    bool startsAt(qint64 index) const { return current() && current()->location == index; }
    bool collapsedAt(qint64 index) const
    {
        const DCWaterfallLayoutGroup* group = current();
        return group && group->collapsed && index >= group->location && index < group->location + group->length;
    }
    void passed(qint64 index)
    {
        if (current() && index + 1 == current()->location + current()->length)
            ++m_at;
    }

private:
    const std::vector<DCWaterfallLayoutGroup>& m_groups;
    size_t m_at = 0;
};

double advanced(double position, double by)
{
    return std::trunc(position + by);
}

} // namespace

DCWaterfallViewLayoutOperation::DCWaterfallViewLayoutOperation() = default;

DCWaterfallViewLayoutOperation::~DCWaterfallViewLayoutOperation() = default;

std::optional<std::vector<DCWaterfallLayoutItem>> DCWaterfallViewLayoutOperation::layoutItems(
    const DCWaterfallLayoutInput& in, const ItemSize& itemSize, const std::function<bool()>& cancelled)
{
    if (in.layoutType != 0 && in.layoutType != 1)
        return std::nullopt;
    const bool vertical = in.layoutType == 0;
    const double cw = in.cellSize.width();
    const double ch = in.cellSize.height();
    const double iw = in.selectionInset.width();
    const double ih = in.selectionInset.height();
    const bool sized = in.delegateSizes && itemSize;
    const auto size = [&](qint64 index) { return itemSize(index); };
    GroupCursor group(in.groups);
    const bool firstCollapsed = group.current() && group.current()->collapsed;
    const double start = in.topOffset && !firstCollapsed ? std::trunc(*in.topOffset) : 0;
    const double header = std::trunc(in.groupHeaderHeight);
    const double visibleRight = in.visibleRect.x() + in.visibleRect.width();

    std::vector<DCWaterfallLayoutItem> layouts;
    layouts.reserve(static_cast<size_t>(std::max<qint64>(0, in.count)));
    // Vertical: x, y the next cell's corner, r the running row height.
    // Horizontal: x the next item's left, r the running column width.
    double x = vertical ? 0 : start;
    double y = vertical ? start : 0;
    double r = vertical ? ch : cw;
    qint64 rows = 0;
    qint64 column = 0;
    bool placed = false;
    for (qint64 i = 0; i < in.count; ++i) {
        if (cancelled && cancelled())
            return std::nullopt;
        DCWaterfallLayoutItem item;
        item.itemIndex = i;
        if (group.startsAt(i)) {
            const bool close = vertical ? x != 0 : placed;
            if (close) {
                // A row (column) advances by its last item, asked again.
                const double closing = sized && i > 0 ? size(i - 1) : r;
                if (sized)
                    r = size(i);
                ++rows;
                if (vertical) {
                    y = advanced(y, closing);
                    column = 0;
                } else {
                    x = advanced(x, closing);
                }
            }
            if (vertical) {
                y += header;
                x = 0;
            } else {
                x += header;
                placed = false;
            }
        }
        if (group.collapsedAt(i)) {
            // Off-screen, nothing else moves.
            item.itemRect = vertical ? QRectF(-2 * cw, y, cw, r) : QRectF(-2 * r, 0, r, ch);
        } else if (vertical) {
            double h;
            if (x + cw > visibleRight) {
                const double closing = sized && i > 0 ? size(i - 1) : r;
                h = sized ? size(i) : r;
                ++rows;
                y = advanced(y, closing);
                x = 0;
                column = 0;
            } else {
                h = sized ? size(i) : r;
            }
            r = h;
            item.columnIndex = column;
            item.itemRect = QRectF(x, y, cw, h);
            x = advanced(x, cw);
            ++column;
        } else {
            double advance = 0;
            if (sized) {
                advance = i > 0 ? size(i - 1) : 0;
                r = size(i);
            }
            ++rows;
            x = advanced(x, advance);
            item.columnIndex = 0;
            item.itemRect = QRectF(x, 0, r, ch);
            placed = true;
        }
        item.contentRect = item.itemRect.adjusted(iw, ih, -iw, -ih);
        item.rowIndex = rows;
        layouts.push_back(item);
        group.passed(i);
    }
    if (cancelled && cancelled())
        return std::nullopt;
    return layouts;
}

QSizeF DCWaterfallViewLayoutOperation::sizeToFit(int layoutType, QSizeF current, const QRectF& visibleRect,
                                                 const std::vector<DCWaterfallLayoutItem>& layouts)
{
    switch (layoutType) {
    case 0: {
        double bottom = visibleRect.height();
        for (const DCWaterfallLayoutItem& item : layouts)
            bottom = std::max(bottom, item.itemRect.bottom());
        return {visibleRect.width(), bottom};
    }
    case 1: {
        double width = visibleRect.width();
        if (!layouts.empty())
            width = std::max(width, layouts.back().itemRect.right());
        return {width, current.height()};
    }
    default:
        return current;
    }
}

void DCWaterfallViewLayoutOperation::setCollectionView(DCWaterfallView* view)
{
    if (!view)
        return;
    // Exactly the waterfall: a subclass lays out as it likes.
    m_isWaterfall = typeid(*view) == typeid(DCWaterfallView);
    const int type = m_input.layoutType;
    m_input = view->layoutInput();
    m_input.layoutType = type;
    if (auto* owner = dynamic_cast<DCWaterfallViewController*>(view->viewCtrl())) {
        // The page answers the sizes (0 without a configuration); what it
        // answers with is taken now, so the worker never reaches the page.
        m_input.delegateSizes = true;
        m_configure = owner->cellConfigure4Waterfall();
    }
}

void DCWaterfallViewLayoutOperation::setLayoutCallBack(LayoutCallBack callBack)
{
    m_layoutCallBack = std::move(callBack);
}

void DCWaterfallViewLayoutOperation::setLayoutCompletionBlock(std::function<void()> completion)
{
    m_completion = std::move(completion);
}

void DCWaterfallViewLayoutOperation::setSink(std::weak_ptr<Sink> sink, quint64 generation)
{
    m_sink = std::move(sink);
    m_generation = generation;
}

bool DCWaterfallViewLayoutOperation::outdated() const
{
    if (isCancelled())
        return true;
    const std::shared_ptr<Sink> sink = m_sink.lock();
    return !sink || sink->generation.load() != m_generation;
}

void DCWaterfallViewLayoutOperation::main()
{
    if (isCancelled() || !m_isWaterfall)
        return;
    const bool vertical = m_input.layoutType == 0;
    const std::shared_ptr<DCWaterfallCellConfigure> configure = m_configure;
    const ItemSize itemSize = [configure, vertical](qint64 index) -> double {
        if (!configure)
            return 0;
        const int at = static_cast<int>(index);
        return vertical ? configure->waterfallViewHeightOfRow(at) : configure->waterfallViewWidthOfColumn(at);
    };
    std::optional<std::vector<DCWaterfallLayoutItem>> layouts =
        layoutItems(m_input, itemSize, [this] { return outdated(); });
    if (!layouts)
        return;
    // One block on the main queue: the items' callbacks in order, then the
    // whole list replaces the last one, then the completion. A newer request
    // that came meanwhile drops it.
    OBLMainThread::async([layouts = std::move(*layouts), callBack = m_layoutCallBack, completion = m_completion,
                          sink = m_sink, generation = m_generation]() mutable {
        const std::shared_ptr<Sink> target = sink.lock();
        if (!target || target->generation.load() != generation)
            return;
        if (callBack) {
            for (const DCWaterfallLayoutItem& item : layouts)
                callBack(static_cast<int>(item.itemIndex), item.itemRect);
        }
        target->layouts = std::move(layouts);
        if (completion)
            completion();
    });
}
