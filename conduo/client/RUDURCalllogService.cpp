#include "RUDURCalllogService.h"

#include "RUDURCallDefinition.h"

#include "WSArrayOfCallLogRecord.h"
#include "WSCountOfDeletedCallLogs.h"
#include "WSLongArray.h"

RUDUR_CALLLOG_SERVICE_CALLS(RUDUR_DEFINE_CALL)
