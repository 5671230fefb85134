#include "PCGroupContainerView.h"

#include "DCCollectionView.h"

#include <QEvent>
#include <QScrollBar>

PCGroupContainerView::PCGroupContainerView(QWidget* parent)
    : PCBackgroundView(parent)
{
}

void PCGroupContainerView::setCollectionView(DCCollectionView* view)
{
    if (m_collectionView)
        m_collectionView->removeEventFilter(this);
    m_collectionView = view;
    if (m_collectionView)
        m_collectionView->installEventFilter(this);
    layoutCollectionView();
}

QAbstractScrollArea* PCGroupContainerView::scrollView() const
{
    if (m_scrollView)
        return m_scrollView;
    return m_collectionView;
}

void PCGroupContainerView::setCollectionViewItemHeight(qint64 height)
{
    m_collectionItemHeight = height;
    layoutCollectionView();
}

void PCGroupContainerView::layoutCollectionView()
{
    int width = this->width();
    if (const QAbstractScrollArea* scroll = scrollView()) {
        const QScrollBar* scroller = scroll->verticalScrollBar();
        if (scroller && scroller->isVisible())
            width -= scroller->width();
    }
    const QSize size(std::max(width, 0), int(m_collectionItemHeight));
    if (size == m_itemSize)
        return;
    m_itemSize = size;
    // The grid asks its page for the item size; the page answers itemSize().
    if (m_collectionView)
        m_collectionView->reloadData();
}

void PCGroupContainerView::resizeEvent(QResizeEvent* event)
{
    PCBackgroundView::resizeEvent(event);
    layoutCollectionView();
}

bool PCGroupContainerView::eventFilter(QObject* watched, QEvent* event)
{
    // The scroller comes and goes with the grid's own layout.
    if (watched == m_collectionView && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        layoutCollectionView();
    return PCBackgroundView::eventFilter(watched, event);
}

void PCGroupContainerView::setVisible(bool visible)
{
    if (m_eventDelegate) {
        if (visible)
            m_eventDelegate->showView();
        else
            m_eventDelegate->viewWillHidden();
    }
    PCBackgroundView::setVisible(visible);
}

DCCollectionView* PCGroupContainerView::collectionView() const
{
    return m_collectionView;
}
