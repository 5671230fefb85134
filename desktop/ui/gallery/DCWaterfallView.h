#pragma once
// The waterfall: a collection view of one item per row, each row as high as
// the page's cell configuration says. The rows are computed off the main
// thread by its layout manager; until they arrive the rows keep the item
// size. Laid out only while a page controller owns it.
#include "DCCollectionView.h"

#include <memory>

class DCWaterfallViewLayoutManager;

class DCWaterfallView : public DCCollectionView
{
    Q_OBJECT
public:
    explicit DCWaterfallView(QWidget* parent = nullptr);
    ~DCWaterfallView() override;

    // 0: vertical, one item per row (the only kind laid out).
    int layoutType() const { return m_layoutType; }
    void setLayoutType(int type) { m_layoutType = type; }
    DCWaterfallViewLayoutManager* layoutManager() const { return m_layoutManager.get(); }

    void reloadDataWithItems(const QVariantList& items, const std::vector<DCCollectionGroup>& groups,
                             bool emptyCaches, const std::function<void()>& completion = {}) override;
    // Asks the layout manager for the rows again; the completion runs once
    // the newest rows are in place, on the main thread.
    void layoutItems(const std::function<void()>& completion = {});

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_layoutType = 0;
    std::unique_ptr<DCWaterfallViewLayoutManager> m_layoutManager;
    std::vector<double> m_rowHeights;
};
