#pragma once
// AppService: Installed applications and packages, their icons, strings and raw resources; installing, uninstalling
// and upgrading the service's own package from a file on the phone; backup and restore of application data,
// the notes application, the MCP database and the full-backup setting; bundles offered for a transfer.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSArrayOfString)
WS_DECLARE_CLASS(WSCollectionOfApplicationInfo)
WS_DECLARE_CLASS(WSCollectionOfBasicAppInfo)
WS_DECLARE_CLASS(WSCollectionOfPackageInfo)

#define RUDUR_APP_SERVICE_CALLS(CALL)                                                                                 \
    CALL(RUDURAppServiceAddBundleIdsForIphoneTransfer, POST, "AppService/addBundleIdsForIphoneTransfer",              \
         "checked=%@", (Bool(checked)), Raw("text/plain"), Bool)                                                      \
    CALL(RUDURAppServiceBackupApp, GET, "AppService/backupApp", "packageName=%@", (Text(packageName)), NoBody, Data)  \
    CALL(RUDURAppServiceBackupApps, POST, "AppService/backupApps", "", (), XML("packagenames", WSArrayOfString),      \
         Data)                                                                                                        \
    CALL(RUDURAppServiceBackupMirelNotes, GET, "AppService/backupMirelNotes", "", (), NoBody, Data)                   \
    CALL(RUDURAppServiceBackupMCP, GET, "AppService/backupMCP", "packageName=%@", (Text(packageName)), NoBody, Data)  \
    CALL(RUDURAppServiceCheckShowAppliactionForIphoneTransfer, GET,                                                   \
         "AppService/checkShowAppliactionForIphoneTransfer", "", (), NoBody, Text)                                    \
    CALL(RUDURAppServiceGetApplicationIcon, GET, "AppService/getApplicationIcon", "packageName=%@",                   \
         (Text(packageName)), NoBody, Data)                                                                           \
    CALL(RUDURAppServiceGetApplicationString, GET, "AppService/getApplicationString", "packageName=%@&resId=%d",      \
         (Text(packageName), Int(resId)), NoBody, Text)                                                               \
    CALL(RUDURAppServiceGetBasicAppInfos, GET, "AppService/getBasicAppInfos", "", (), NoBody,                         \
         Object(WSCollectionOfBasicAppInfo))                                                                          \
    CALL(RUDURAppServiceGetInstalledApplications, GET, "AppService/getInstalledApplications", "", (), NoBody,         \
         Object(WSCollectionOfApplicationInfo))                                                                       \
    CALL(RUDURAppServiceGetInstalledPackages, GET, "AppService/getInstalledPackages", "", (), NoBody,                 \
         Object(WSCollectionOfPackageInfo))                                                                           \
    CALL(RUDURAppServiceGetInstalledPackagesLight, GET, "AppService/getInstalledPackagesLight", "", (), NoBody,       \
         Object(WSCollectionOfPackageInfo))                                                                           \
    CALL(RUDURAppServiceGetRawApplicationResource, GET, "AppService/getRawApplicationResource",                       \
         "packageName=%@&resId=%d", (Text(packageName), Int(resId)), NoBody, Data)                                    \
    CALL(RUDURAppServiceInstallPackage, GET, "AppService/installPackage", "pathToFile=%@", (Text(pathToFile)),        \
         NoBody, Text)                                                                                                \
    CALL(RUDURAppServiceIsInstallNonMarketAppsAllowed, GET, "AppService/isInstallNonMarketAppsAllowed", "", (),       \
         NoBody, Text)                                                                                                \
    CALL(RUDURAppServiceIsMirelBRServiceAvailable, GET, "AppService/isMirelBRServiceAvailable", "", (), NoBody,       \
         Text)                                                                                                        \
    CALL(RUDURAppServiceIsUpgrading, GET, "AppService/isUpgrading", "", (), NoBody, Text)                             \
    CALL(RUDURAppServiceService_wadl, GET, "AppService/service.wadl", "", (), NoBody, Text)                           \
    CALL(RUDURAppServiceRestoreApp, POST, "AppService/restoreApp", "packageName=%@", (Text(packageName)),             \
         Raw("application/octet-stream"), Bool)                                                                       \
    CALL(RUDURAppServiceRestoreMirelNotes, POST, "AppService/restoreMirelNotes", "restorePath=%@",                    \
         (Text(restorePath)), Raw("application/octet-stream"), Bool)                                                  \
    CALL(RUDURAppServiceRestoreMCP, POST, "AppService/restoreMCP", "packageName=%@", (Text(packageName)),             \
         Raw("application/octet-stream"), Bool)                                                                       \
    CALL(RUDURAppServiceUninstallPackage, GET, "AppService/uninstallPackage", "packageName=%@", (Text(packageName)),  \
         NoBody, Text)                                                                                                \
    CALL(RUDURAppServiceUpdateFullBackupOfPM, POST, "AppService/updateFullBackupOfPM", "", (),                        \
         Raw("application/octet-stream"), Bool)                                                                       \
    CALL(RUDURAppServiceUpgradeMyself, GET, "AppService/upgradeMyself", "pathToFile=%@", (Text(pathToFile)), NoBody,  \
         Text)

RUDUR_APP_SERVICE_CALLS(RUDUR_DECLARE_CALL)
