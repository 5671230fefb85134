#pragma once
// The base of the pages that edit one sync option of the connected phone.
#include "PCMediaViewController.h"

class PCMediaSettingDelegate;

class PCContentSyncViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCContentSyncViewController();
    ~PCContentSyncViewController() override;

    // Not owned; told deviceMediaSettingFinished after a change or on OK.
    PCMediaSettingDelegate* settingDelegate() const { return m_settingDelegate; }
    void setSettingDelegate(PCMediaSettingDelegate* delegate) { m_settingDelegate = delegate; }

private:
    PCMediaSettingDelegate* m_settingDelegate = nullptr;
};
