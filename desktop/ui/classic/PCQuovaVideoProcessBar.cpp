#include "PCQuovaVideoProcessBar.h"

PCQuovaVideoProcessBar::PCQuovaVideoProcessBar(QWidget* parent)
    : PCProgressIndicator(parent)
{
}
