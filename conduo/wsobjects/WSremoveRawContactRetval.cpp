#include "WSremoveRawContactRetval.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSremoveRawContactRetval, "removeRawContactRetval", WSShape::TextType,
                 WSREMOVERAWCONTACTRETVAL_FIELDS)
