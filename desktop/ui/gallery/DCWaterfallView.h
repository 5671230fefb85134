#pragma once
// The waterfall: a collection view whose items take sizes of their own, item
// by item, as the page's cell configuration answers. Vertical (type 0): rows
// of fixed-width cells, each item as high as it says. Horizontal (type 1):
// one strip of items side by side, each as wide as it says. The item
// layouts are computed off the main thread by its layout manager and shown
// where they say; an item no finished layout covers yet keeps the list's own
// place. Laid out only while a page controller owns it.
#include "DCCollectionView.h"
#include "DCWaterfallViewLayoutOperation.h"

#include <memory>

class DCWaterfallViewLayoutManager;

class DCWaterfallView : public DCCollectionView
{
    Q_OBJECT
public:
    explicit DCWaterfallView(QWidget* parent = nullptr);
    ~DCWaterfallView() override;

    // 0 vertical, 1 horizontal; any other value lays nothing out.
    int layoutType() const { return m_layoutType; }
    void setLayoutType(int type);
    DCWaterfallViewLayoutManager* layoutManager() const { return m_layoutManager.get(); }

    // Main thread: what a layout pass reads of the view and its page.
    DCWaterfallLayoutInput layoutInput() const;
    // The contents' size after the last layout (the size-to-contents step).
    QSizeF contentsFrameSize() const { return m_contentsSize; }

    // Clicks with Control (Command) or Shift act as plain clicks.
    void setIgnoresModifierKeys(bool ignores) { m_ignoresModifierKeys = ignores; }
    bool ignoresModifierKeys() const { return m_ignoresModifierKeys; }

    void reloadDataWithItems(const QVariantList& items, const std::vector<DCCollectionGroup>& groups,
                             bool emptyCaches, const std::function<void()>& completion = {}) override;
    // Asks the layout manager for a pass; the completion runs once the
    // newest pass's layouts are in place, on the main thread.
    void layoutItems(const std::function<void()>& completion = {});
    // The item's rectangle of the last layout (the list's own without one).
    QRectF itemRect(int index);

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The mouse event as it is, or without its selection keys.
    template<class Handler>
    void withPlainClick(QMouseEvent* event, Handler handler);
    const DCWaterfallLayoutItem* layoutOfItem(int index) const;
    QRectF visibleContentRect() const;
    void applyItemLayouts();
    void updateScrollRanges();

    int m_layoutType = 0;
    bool m_ignoresModifierKeys = false;
    bool m_laidOut = false;
    QSizeF m_contentsSize;
    std::unique_ptr<DCWaterfallViewLayoutManager> m_layoutManager;
};
