#include "WSArrayOfInstrumentationInfo.h"

#include "WSInstrumentationInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfInstrumentationInfo, "ArrayOfInstrumentationInfo", WSShape::ListWrapper, WSARRAYOFINSTRUMENTATIONINFO_FIELDS)
