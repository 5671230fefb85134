#pragma once
// One layout of a waterfall view, run on the layout manager's queue: the
// frame of every item, one per row, each row as high as the page's cell
// configuration says, one under the other from y 0 (y down). What the view
// holds is read when the view is given, on the main thread; the rows go back
// to the main thread and are applied there only if no newer layout was asked
// for meanwhile.
#include "OBLOperation.h"

#include <QRectF>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class DCWaterfallCellConfigure;
class DCWaterfallView;

class DCWaterfallViewLayoutOperation : public OBLOperation
{
public:
    DCWaterfallViewLayoutOperation();
    ~DCWaterfallViewLayoutOperation() override;

    // Main thread, before the operation is queued.
    void setCollectionView(DCWaterfallView* view);
    void setLayoutCallBack(std::function<void(int, const QRectF&)> callBack);
    void setLayoutCompletionBlock(std::function<void()> completion);
    void setLayoutType(int type) { m_layoutType = type; }
    // The manager's generation counter and this request's number in it.
    void setGeneration(std::shared_ptr<std::atomic<quint64>> current, quint64 mine);

    // The frames of the last run (the worker's; read once finished).
    const std::vector<QRectF>& frames() const { return m_frames; }

protected:
    void main() override;

private:
    bool outdated() const;

    std::shared_ptr<DCWaterfallCellConfigure> m_configure;
    int m_itemCount = 0;
    double m_width = 0;
    double m_defaultHeight = 0;
    int m_layoutType = 0;
    std::function<void(int, const QRectF&)> m_layoutCallBack;
    std::function<void()> m_completion;
    std::shared_ptr<std::atomic<quint64>> m_current;
    quint64 m_generation = 0;
    std::vector<QRectF> m_frames;
};
