#pragma once
// How many messages a deletion deleted. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCountOfDeletedMessages)

#define WSCOUNTOFDELETEDMESSAGES_FIELDS(F) \
    F(WSInt, content, setContent, "")

class WSCountOfDeletedMessages : public WSObject
{
    WS_RECORD(WSCountOfDeletedMessages, WSCOUNTOFDELETEDMESSAGES_FIELDS)

public:
    WS_BITMAP(1)
};
