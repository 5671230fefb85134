#include "PCContentSyncViewController.h"

#include "PCMoreDetailDelegate.h"

PCContentSyncViewController::PCContentSyncViewController() = default;

PCContentSyncViewController::~PCContentSyncViewController() = default;

void PCContentSyncViewController::updateBackState(int state)
{
    setActivateStatus(state);
}

void PCContentSyncViewController::tellSettingFinished()
{
    if (m_settingDelegate)
        m_settingDelegate->deviceMediaSettingFinished(this);
}
