#pragma once
// The scrolling host of the older window tree's lists: its grid's items
// always span the visible width at a fixed height, narrowing by the
// scroller's width while the vertical scroller shows.
#include "PCBackgroundView.h"

#include <QPointer>

class DCCollectionView;
class QAbstractScrollArea;

// Both calls are optional; the defaults do nothing.
class PCEventDelegate
{
public:
    virtual ~PCEventDelegate() = default;
    virtual void showView() {}
    virtual void viewWillHidden() {}
};

class PCGroupContainerView : public PCBackgroundView
{
    Q_OBJECT
public:
    explicit PCGroupContainerView(QWidget* parent = nullptr);

    PCEventDelegate* eventDelegate() const { return m_eventDelegate; }
    void setEventDelegate(PCEventDelegate* delegate) { m_eventDelegate = delegate; }
    DCCollectionView* collectionView() const;
    void setCollectionView(DCCollectionView* view);
    // The scroll view whose vertical scroller narrows the items; the grid's
    // own when none is set.
    QAbstractScrollArea* scrollView() const;
    void setScrollView(QAbstractScrollArea* view) { m_scrollView = view; }

    qint64 collectionItemHeight() const { return m_collectionItemHeight; }
    void setCollectionViewItemHeight(qint64 height);
    // The item size the frame gives: (content width, item height).
    QSize itemSize() const { return m_itemSize; }
    void layoutCollectionView();

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PCEventDelegate* m_eventDelegate = nullptr;
    QPointer<DCCollectionView> m_collectionView;
    QPointer<QAbstractScrollArea> m_scrollView;
    qint64 m_collectionItemHeight = 0;
    QSize m_itemSize;
};
