#pragma once
// The reminders of an event (its field `reminders`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSReminder)
WS_DECLARE_CLASS(WSPSReminder)

#define WSCOLLECTIONOFPSREMINDER_FIELDS(F) \
    F(WSObjList<WSPSReminder>, reminders, setReminders, "reminder")

class WSCollectionOfPSReminder : public WSObject
{
    WS_RECORD(WSCollectionOfPSReminder, WSCOLLECTIONOFPSREMINDER_FIELDS)

public:
    WS_BITMAP(1)
};
