#include "PCPhotoView.h"

PCPhotoView::PCPhotoView(QWidget* parent)
    : PCBackgroundView(parent)
{
}

void PCPhotoView::setPhotoDelegate(std::shared_ptr<PCPhotoDelegate> delegate)
{
    m_photoDelegate = std::move(delegate);
}

void PCPhotoView::setVisible(bool visible)
{
    // Held for the call: a delegate may let go of itself here.
    if (const std::shared_ptr<PCPhotoDelegate> delegate = m_photoDelegate) {
        if (visible) {
            delegate->ShowView();
        } else {
            delegate->photoCheckDirtyImage();
            delegate->ViewWillHidden();
        }
    }
    PCBackgroundView::setVisible(visible);
}

void PCPhotoView::paintEvent(QPaintEvent*) {}
