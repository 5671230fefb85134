#include "RUDURPlatformService.h"

#include "RUDURCallDefinition.h"

#include "WSCollectionOfPSNeighboringCellInfo.h"
#include "WSNumOfSimCard.h"
#include "WSPSApkCertificate.h"
#include "WSPSApkInfo.h"
#include "WSPSPlatformInfo.h"
#include "WSPSSerialNumber.h"
#include "WSPSSignalStrength.h"
#include "WSPSSystemProperty.h"
#include "WSPSTelephonyInfo.h"
#include "WSScreenDimension.h"
#include "WSZeltoPlatformInfo.h"
#include "WScom_pavex_android_pavexconnect_services_platformservice_PlatformService_DeviceInfo.h"

RUDUR_PLATFORM_SERVICE_CALLS(RUDUR_DEFINE_CALL)
