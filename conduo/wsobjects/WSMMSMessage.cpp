#include "WSMMSMessage.h"

#include "WSCollectionOfMMSAddr.h"
#include "WSCollectionOfMMSPart.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMMSMessage, "MMSMessage", WSShape::Record, WSMMSMESSAGE_FIELDS)
