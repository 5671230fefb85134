#include "WSlastVersionOfContact.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSlastVersionOfContact, "lastVersionOfContact", WSShape::TextType, WSLASTVERSIONOFCONTACT_FIELDS)
