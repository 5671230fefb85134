#pragma once
// Whether a file became the default ringtone, as the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSsetFileToCurrentDefaultRingtoneResult)

#define WSSETFILETOCURRENTDEFAULTRINGTONERESULT_FIELDS(F) \
    F(WSBool, content, setContent, "")

class WSsetFileToCurrentDefaultRingtoneResult : public WSObject
{
    WS_RECORD(WSsetFileToCurrentDefaultRingtoneResult, WSSETFILETOCURRENTDEFAULTRINGTONERESULT_FIELDS)

public:
    WS_BITMAP(1)
};
