#include "PCSettingViewController.h"

PCSettingViewController::PCSettingViewController() = default;

PCSettingViewController::~PCSettingViewController() = default;

void PCSettingViewController::enterSettings(int item)
{
    (void)item;
}
