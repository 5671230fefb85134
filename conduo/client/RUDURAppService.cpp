#include "RUDURAppService.h"

#include "RUDURCallDefinition.h"

#include "WSArrayOfString.h"
#include "WSCollectionOfApplicationInfo.h"
#include "WSCollectionOfBasicAppInfo.h"
#include "WSCollectionOfPackageInfo.h"

RUDUR_APP_SERVICE_CALLS(RUDUR_DEFINE_CALL)
