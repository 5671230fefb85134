#pragma once
// The calendar sync settings of the connected phone: the calendar
// application or Outlook, how far back events go, and which side wins a
// conflict.
#include "PCPIMSyncSettingViewController.h"

class PCCalendarSyncSettingViewController : public PCPIMSyncSettingViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCCalendarSyncSettingViewController";

    PCCalendarSyncSettingViewController();
    ~PCCalendarSyncSettingViewController() override;
};
