#pragma once
// The answer to uploading a message part's file. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSUploadPartFileResult)

#define WSUPLOADPARTFILERESULT_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSUploadPartFileResult : public WSObject
{
    WS_RECORD(WSUploadPartFileResult, WSUPLOADPARTFILERESULT_FIELDS)

public:
    WS_BITMAP(1)
};
