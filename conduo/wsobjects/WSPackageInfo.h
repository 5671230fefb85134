#pragma once
// One installed package with its application record, components, permissions,
// features and signatures. zeltosdkVer keeps its place between gids and
// installLocation, out of byte order, as the phone's table has it.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSApplicationInfo)
WS_DECLARE_CLASS(WSArrayOfActivityInfo)
WS_DECLARE_CLASS(WSArrayOfConfigurationInfo)
WS_DECLARE_CLASS(WSArrayOfFeatureInfo)
WS_DECLARE_CLASS(WSArrayOfInstrumentationInfo)
WS_DECLARE_CLASS(WSArrayOfPermissionInfo)
WS_DECLARE_CLASS(WSArrayOfProviderInfo)
WS_DECLARE_CLASS(WSArrayOfServiceInfo)
WS_DECLARE_CLASS(WSArrayOfSignature)
WS_DECLARE_CLASS(WSArrayOfString)
WS_DECLARE_CLASS(WSArrayOfint)
WS_DECLARE_CLASS(WSPackageInfo)
WS_DECLARE_CLASS(WSParcelable_Creator)

#define WSPACKAGEINFO_FIELDS(F) \
    F(WSInt,                               CONTENTS_FILE_DESCRIPTOR,         setCONTENTS_FILE_DESCRIPTOR,         "CONTENTS_FILE_DESCRIPTOR")         \
    F(WSObj<WSParcelable_Creator>,         CREATOR,                          setCREATOR,                          "CREATOR")                          \
    F(WSInt,                               INSTALL_LOCATION_AUTO,            setINSTALL_LOCATION_AUTO,            "INSTALL_LOCATION_AUTO")            \
    F(WSInt,                               INSTALL_LOCATION_INTERNAL_ONLY,   setINSTALL_LOCATION_INTERNAL_ONLY,   "INSTALL_LOCATION_INTERNAL_ONLY")   \
    F(WSInt,                               INSTALL_LOCATION_PREFER_EXTERNAL, setINSTALL_LOCATION_PREFER_EXTERNAL, "INSTALL_LOCATION_PREFER_EXTERNAL") \
    F(WSInt,                               INSTALL_LOCATION_UNSPECIFIED,     setINSTALL_LOCATION_UNSPECIFIED,     "INSTALL_LOCATION_UNSPECIFIED")     \
    F(WSInt,                               PARCELABLE_WRITE_RETURN_VALUE,    setPARCELABLE_WRITE_RETURN_VALUE,    "PARCELABLE_WRITE_RETURN_VALUE")    \
    F(WSInt,                               REQUESTED_PERMISSION_GRANTED,     setREQUESTED_PERMISSION_GRANTED,     "REQUESTED_PERMISSION_GRANTED")     \
    F(WSInt,                               REQUESTED_PERMISSION_REQUIRED,    setREQUESTED_PERMISSION_REQUIRED,    "REQUESTED_PERMISSION_REQUIRED")    \
    F(WSObj<WSArrayOfActivityInfo>,        activities,                       setActivities,                       "activities")                       \
    F(WSObj<WSApplicationInfo>,            applicationInfo,                  setApplicationInfo,                  "applicationInfo")                  \
    F(WSObj<WSArrayOfConfigurationInfo>,   configPreferences,                setConfigPreferences,                "configPreferences")                \
    F(WSLongLong,                          firstInstallTime,                 setFirstInstallTime,                 "firstInstallTime")                 \
    F(WSObj<WSArrayOfint>,                 gids,                             setGids,                             "gids")                             \
    F(WSText,                              zeltosdkVer,                      setZeltosdkVer,                      "zeltosdkVer")                      \
    F(WSInt,                               installLocation,                  setInstallLocation,                  "installLocation")                  \
    F(WSObj<WSArrayOfInstrumentationInfo>, instrumentation,                  setInstrumentation,                  "instrumentation")                  \
    F(WSLongLong,                          lastUpdateTime,                   setLastUpdateTime,                   "lastUpdateTime")                   \
    F(WSText,                              packageName,                      setPackageName,                      "packageName")                      \
    F(WSObj<WSArrayOfPermissionInfo>,      permissions,                      setPermissions,                      "permissions")                      \
    F(WSObj<WSArrayOfProviderInfo>,        providers,                        setProviders,                        "providers")                        \
    F(WSObj<WSArrayOfActivityInfo>,        receivers,                        setReceivers,                        "receivers")                        \
    F(WSObj<WSArrayOfFeatureInfo>,         reqFeatures,                      setReqFeatures,                      "reqFeatures")                      \
    F(WSObj<WSArrayOfString>,              requestedPermissions,             setRequestedPermissions,             "requestedPermissions")             \
    F(WSObj<WSArrayOfint>,                 requestedPermissionsFlags,        setRequestedPermissionsFlags,        "requestedPermissionsFlags")        \
    F(WSText,                              requiredAccountType,              setRequiredAccountType,              "requiredAccountType")              \
    F(WSBool,                              requiredForAllUsers,              setRequiredForAllUsers,              "requiredForAllUsers")              \
    F(WSText,                              restrictedAccountType,            setRestrictedAccountType,            "restrictedAccountType")            \
    F(WSObj<WSArrayOfServiceInfo>,         services,                         setServices,                         "services")                         \
    F(WSText,                              sharedUserId,                     setSharedUserId,                     "sharedUserId")                     \
    F(WSInt,                               sharedUserLabel,                  setSharedUserLabel,                  "sharedUserLabel")                  \
    F(WSObj<WSArrayOfSignature>,           signatures,                       setSignatures,                       "signatures")                       \
    F(WSInt,                               versionCode,                      setVersionCode,                      "versionCode")                      \
    F(WSText,                              versionName,                      setVersionName,                      "versionName")

class WSPackageInfo : public WSObject
{
    WS_RECORD(WSPackageInfo, WSPACKAGEINFO_FIELDS)

public:
    WS_BITMAP(1)
    WS_BITMAP(2)
};
