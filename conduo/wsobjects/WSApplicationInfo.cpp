#include "WSApplicationInfo.h"

#include "WSArrayOfString.h"
#include "WSBundle.h"
#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSApplicationInfo, "ApplicationInfo", WSShape::Record, WSAPPLICATIONINFO_FIELDS)
