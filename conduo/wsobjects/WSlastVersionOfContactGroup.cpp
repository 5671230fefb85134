#include "WSlastVersionOfContactGroup.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSlastVersionOfContactGroup, "lastVersionOfContactGroup", WSShape::TextType,
                 WSLASTVERSIONOFCONTACTGROUP_FIELDS)
