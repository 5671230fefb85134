#include "WSArrayOfCallLogRecord.h"

#include "WSCallLogRecord.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfCallLogRecord, "ArrayOfCallLogRecord", WSShape::ListWrapper, WSARRAYOFCALLLOGRECORD_FIELDS)
