#pragma once
// How many raw contacts a removal deleted. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WScountOfDeletedRawContacts)

#define WSCOUNTOFDELETEDRAWCONTACTS_FIELDS(F) \
    F(WSInt, content, setContent, "")

class WScountOfDeletedRawContacts : public WSObject
{
    WS_RECORD(WScountOfDeletedRawContacts, WSCOUNTOFDELETEDRAWCONTACTS_FIELDS)

public:
    WS_BITMAP(1)
};
