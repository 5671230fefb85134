#pragma once
// One reminder of an event: method 0 none, 1 alert, 2 e-mail; minutes before the
// start, -1 for none.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSReminder)

#define WSPSREMINDER_FIELDS(F) \
    F(WSInt, method,  setMethod,  "method")  \
    F(WSInt, minutes, setMinutes, "minutes")

class WSPSReminder : public WSObject
{
    WS_RECORD(WSPSReminder, WSPSREMINDER_FIELDS)

public:
    WS_BITMAP(1)
};
