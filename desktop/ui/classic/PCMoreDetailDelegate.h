#pragma once
// Hosts of the sync settings page open a PIM category's own settings page
// when its row asks for details; the setting pages tell their host when a
// change is made or OK is pressed.
#include <memory>

class PCDeviceMediaData;
class PCMediaViewController;

class PCMoreDetailDelegate
{
public:
    virtual ~PCMoreDetailDelegate() = default;
    virtual void moreMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row) = 0;
};

class PCMediaSettingDelegate
{
public:
    virtual ~PCMediaSettingDelegate() = default;
    virtual void deviceMediaSettingFinished(PCMediaViewController* page) = 0;
};
