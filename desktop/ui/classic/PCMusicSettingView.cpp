#include "PCMusicSettingView.h"

PCMusicSettingView::PCMusicSettingView(QWidget* parent) : QWidget(parent) {}

void PCMusicSettingView::activate()
{
    emit activated();
}
