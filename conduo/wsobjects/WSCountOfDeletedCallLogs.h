#pragma once
// How many calls a deletion deleted. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCountOfDeletedCallLogs)

#define WSCOUNTOFDELETEDCALLLOGS_FIELDS(F) \
    F(WSInt, content, setContent, "")

class WSCountOfDeletedCallLogs : public WSObject
{
    WS_RECORD(WSCountOfDeletedCallLogs, WSCOUNTOFDELETEDCALLLOGS_FIELDS)

public:
    WS_BITMAP(1)
};
