#include "WSPackageInfo.h"

#include "WSApplicationInfo.h"
#include "WSArrayOfActivityInfo.h"
#include "WSArrayOfConfigurationInfo.h"
#include "WSArrayOfFeatureInfo.h"
#include "WSArrayOfInstrumentationInfo.h"
#include "WSArrayOfPermissionInfo.h"
#include "WSArrayOfProviderInfo.h"
#include "WSArrayOfServiceInfo.h"
#include "WSArrayOfSignature.h"
#include "WSArrayOfString.h"
#include "WSArrayOfint.h"
#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPackageInfo, "PackageInfo", WSShape::Record, WSPACKAGEINFO_FIELDS)
