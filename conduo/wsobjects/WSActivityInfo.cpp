#include "WSActivityInfo.h"

#include "WSApplicationInfo.h"
#include "WSArrayOfint.h"
#include "WSBundle.h"
#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSActivityInfo, "ActivityInfo", WSShape::Record, WSACTIVITYINFO_FIELDS)
