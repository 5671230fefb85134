#include "RUDURAccountsService.h"

#include "RUDURCallDefinition.h"

#include "WSCollectionOfPSAccountInformation.h"
#include "WSCollectionOfPSSyncAdapterTypeInfo.h"
#include "WSCollectionOfString.h"

RUDUR_ACCOUNTS_SERVICE_CALLS(RUDUR_DEFINE_CALL)
