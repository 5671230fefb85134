#pragma once
// Calls: the listing, and the body of adding calls (root "CallLogCalls").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfCallLogRecord)
WS_DECLARE_CLASS(WSCallLogRecord)

#define WSARRAYOFCALLLOGRECORD_FIELDS(F) \
    F(WSObjList<WSCallLogRecord>, CallLogRecords, setCallLogRecords, "CallLogRecord")

class WSArrayOfCallLogRecord : public WSObject
{
    WS_RECORD(WSArrayOfCallLogRecord, WSARRAYOFCALLLOGRECORD_FIELDS)

public:
    WS_BITMAP(1)
};
