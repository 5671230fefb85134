#include "WSInstrumentationInfo.h"

#include "WSBundle.h"
#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSInstrumentationInfo, "InstrumentationInfo", WSShape::Record, WSINSTRUMENTATIONINFO_FIELDS)
