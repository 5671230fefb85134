#pragma once
// Version and package name of the on-phone service's application.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSApkInfo)

#define WSPSAPKINFO_FIELDS(F) \
    F(WSText, android_package,     setAndroid_package,     "android.package")     \
    F(WSText, android_version,     setAndroid_version,     "android.version")     \
    F(WSInt,  android_versionCode, setAndroid_versionCode, "android.versionCode")

class WSPSApkInfo : public WSObject
{
    WS_RECORD(WSPSApkInfo, WSPSAPKINFO_FIELDS)

public:
    WS_BITMAP(1)
};
