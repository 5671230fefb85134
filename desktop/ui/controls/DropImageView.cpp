#include "DropImageView.h"

DropImageView::DropImageView(QWidget* parent)
    : QVImageView(parent)
{
}

void DropImageView::setImage(const QPixmap& image)
{
    if (m_isDropped) {
        m_isDropped = false;
        return;
    }
    QVImageView::setImage(image);
}

void DropImageView::droppedThroughCollectionView()
{
    m_isDropped = true;
}
