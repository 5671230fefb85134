#include "WSPSSystemProperty.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSSystemProperty, "PSSystemProperty", WSShape::TextType, WSPSSYSTEMPROPERTY_FIELDS)
