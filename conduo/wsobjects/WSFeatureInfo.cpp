#include "WSFeatureInfo.h"

#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSFeatureInfo, "FeatureInfo", WSShape::Record, WSFEATUREINFO_FIELDS)
