#include "PCEmptyImageView.h"

PCEmptyImageView::PCEmptyImageView(QWidget* parent)
    : QVImageView(parent)
{
}

void PCEmptyImageView::setImage(const QPixmap& image)
{
    if (m_draggedImage) {
        m_draggedImage = false;
        return;
    }
    QVImageView::setImage(image);
}

void PCEmptyImageView::droppedThroughCollectionView()
{
    m_draggedImage = true;
}
