#include "PCCollectionView.h"

#include <QKeyEvent>

PCCollectionView::PCCollectionView(QWidget* parent)
    : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
}

void PCCollectionView::keyPressEvent(QKeyEvent* event)
{
    if (m_keyboradDelegate && m_keyboradDelegate->collectionViewKeyDown(event))
        return;
    QListView::keyPressEvent(event);
}
