#include "PCGallerySettingView.h"

PCGallerySettingView::PCGallerySettingView(QWidget* parent) : QWidget(parent) {}

void PCGallerySettingView::activate()
{
    emit activated();
}
