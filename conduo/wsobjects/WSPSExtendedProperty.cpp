#include "WSPSExtendedProperty.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSExtendedProperty, "PSExtendedProperty", WSShape::Record, WSPSEXTENDEDPROPERTY_FIELDS)
