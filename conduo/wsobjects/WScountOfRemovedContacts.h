#pragma once
// The answer to removing calendars. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WScountOfRemovedContacts)

#define WSCOUNTOFREMOVEDCONTACTS_FIELDS(F) \
    F(WSText, content, setContent, "")

class WScountOfRemovedContacts : public WSObject
{
    WS_RECORD(WScountOfRemovedContacts, WSCOUNTOFREMOVEDCONTACTS_FIELDS)

public:
    WS_BITMAP(1)
};
