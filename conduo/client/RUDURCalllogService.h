#pragma once
// CalllogService: The call log: every record, batches of new records, deletion by ids, and the raw-contact ids it refers to.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSArrayOfCallLogRecord)
WS_DECLARE_CLASS(WSCountOfDeletedCallLogs)
WS_DECLARE_CLASS(WSLongArray)

#define RUDUR_CALLLOG_SERVICE_CALLS(CALL)                                                                             \
    CALL(RUDURCalllogServiceAddAtMost300Calls, POST, "CalllogService/addAtMost300Calls", "", (),                      \
         XML("CallLogCalls", WSArrayOfCallLogRecord), Object(WSLongArray))                                            \
    CALL(RUDURCalllogServiceDeleteCalls, POST, "CalllogService/deleteCalls", "", (), XML("LongArray", WSLongArray),   \
         Object(WSCountOfDeletedCallLogs))                                                                            \
    CALL(RUDURCalllogServiceGetAllCalls, GET, "CalllogService/getAllCalls", "", (), NoBody,                           \
         Object(WSArrayOfCallLogRecord))                                                                              \
    CALL(RUDURCalllogServiceService_wadl, GET, "CalllogService/service.wadl", "", (), NoBody, Text)                   \
    CALL(RUDURCalllogServiceUpdateCallLogRawContactIds, GET, "CalllogService/updateCallLogRawContactIds", "", (),     \
         NoBody, Bool)

RUDUR_CALLLOG_SERVICE_CALLS(RUDUR_DECLARE_CALL)
