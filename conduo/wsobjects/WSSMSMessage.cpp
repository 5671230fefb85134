#include "WSSMSMessage.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_WITH_BITS(WSSMSMessage, "SMSMessage", WSShape::Record, WSSMSMESSAGE_FIELDS,
                           WSSMSMESSAGE_BITS)
