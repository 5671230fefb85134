#include "WSArrayOfFeatureInfo.h"

#include "WSFeatureInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfFeatureInfo, "ArrayOfFeatureInfo", WSShape::ListWrapper, WSARRAYOFFEATUREINFO_FIELDS)
