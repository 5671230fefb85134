#pragma once
// How many gallery rows an update changed, as the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCountOfUpdatedMMPFiles)

#define WSCOUNTOFUPDATEDMMPFILES_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSCountOfUpdatedMMPFiles : public WSObject
{
    WS_RECORD(WSCountOfUpdatedMMPFiles, WSCOUNTOFUPDATEDMMPFILES_FIELDS)

public:
    WS_BITMAP(1)
};
