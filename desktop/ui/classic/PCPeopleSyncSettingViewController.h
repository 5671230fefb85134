#pragma once
// The contacts sync settings of the connected phone.
#include "PCContentSyncViewController.h"

class PCPeopleSyncSettingViewController : public PCContentSyncViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCPeopleSyncSettingViewController";

    PCPeopleSyncSettingViewController();
    ~PCPeopleSyncSettingViewController() override;
};
