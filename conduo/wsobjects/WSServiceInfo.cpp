#include "WSServiceInfo.h"

#include "WSApplicationInfo.h"
#include "WSBundle.h"
#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSServiceInfo, "ServiceInfo", WSShape::Record, WSSERVICEINFO_FIELDS)
