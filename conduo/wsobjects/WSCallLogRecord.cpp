#include "WSCallLogRecord.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_WITH_BITS(WSCallLogRecord, "CallLogRecord", WSShape::Record, WSCALLLOGRECORD_FIELDS,
                           WSCALLLOGRECORD_BITS)
