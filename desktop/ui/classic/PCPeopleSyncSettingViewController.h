#pragma once
// The contacts sync settings of the connected phone: the address book or
// Outlook, and which side wins a conflict. Without a source to offer the
// conflict rule is hidden.
#include "PCPIMSyncSettingViewController.h"

class PCPeopleSyncSettingViewController : public PCPIMSyncSettingViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCPeopleSyncSettingViewController";

    PCPeopleSyncSettingViewController();
    ~PCPeopleSyncSettingViewController() override;
};
