#include "WSPSContact.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSContact, "PSContact", WSShape::Empty, WSPSCONTACT_FIELDS)
