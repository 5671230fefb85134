#include "WSProviderInfo.h"

#include "WSApplicationInfo.h"
#include "WSArrayOfPathPermission.h"
#include "WSArrayOfPatternMatcher.h"
#include "WSBundle.h"
#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSProviderInfo, "ProviderInfo", WSShape::Record, WSPROVIDERINFO_FIELDS)
