#pragma once
// The calendar sync settings of the connected phone.
#include "PCContentSyncViewController.h"

class PCCalendarSyncSettingViewController : public PCContentSyncViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCCalendarSyncSettingViewController";

    PCCalendarSyncSettingViewController();
    ~PCCalendarSyncSettingViewController() override;
};
