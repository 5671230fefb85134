#pragma once
// The phone's build values ("android.os.Build." names).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSPlatformInfo)

#define WSPSPLATFORMINFO_FIELDS(F) \
    F(WSText, android_os_Build_BOARD,               setAndroid_os_Build_BOARD,               "android.os.Build.BOARD")               \
    F(WSText, android_os_Build_BRAND,               setAndroid_os_Build_BRAND,               "android.os.Build.BRAND")               \
    F(WSText, android_os_Build_DEVICE,              setAndroid_os_Build_DEVICE,              "android.os.Build.DEVICE")              \
    F(WSText, android_os_Build_DISPLAY,             setAndroid_os_Build_DISPLAY,             "android.os.Build.DISPLAY")             \
    F(WSText, android_os_Build_FINGERPRINT,         setAndroid_os_Build_FINGERPRINT,         "android.os.Build.FINGERPRINT")         \
    F(WSText, android_os_Build_HOST,                setAndroid_os_Build_HOST,                "android.os.Build.HOST")                \
    F(WSText, android_os_Build_ID,                  setAndroid_os_Build_ID,                  "android.os.Build.ID")                  \
    F(WSText, android_os_Build_MODEL,               setAndroid_os_Build_MODEL,               "android.os.Build.MODEL")               \
    F(WSText, android_os_Build_PRODUCT,             setAndroid_os_Build_PRODUCT,             "android.os.Build.PRODUCT")             \
    F(WSText, android_os_Build_TAGS,                setAndroid_os_Build_TAGS,                "android.os.Build.TAGS")                \
    F(WSText, android_os_Build_TIME,                setAndroid_os_Build_TIME,                "android.os.Build.TIME")                \
    F(WSText, android_os_Build_TYPE,                setAndroid_os_Build_TYPE,                "android.os.Build.TYPE")                \
    F(WSText, android_os_Build_USER,                setAndroid_os_Build_USER,                "android.os.Build.USER")                \
    F(WSText, android_os_Build_VERSION_INCREMENTAL, setAndroid_os_Build_VERSION_INCREMENTAL, "android.os.Build.VERSION.INCREMENTAL") \
    F(WSText, android_os_Build_VERSION_RELEASE,     setAndroid_os_Build_VERSION_RELEASE,     "android.os.Build.VERSION.RELEASE")     \
    F(WSText, android_os_Build_VERSION_SDK,         setAndroid_os_Build_VERSION_SDK,         "android.os.Build.VERSION.SDK")

class WSPSPlatformInfo : public WSObject
{
    WS_RECORD(WSPSPlatformInfo, WSPSPLATFORMINFO_FIELDS)

public:
    WS_BITMAP(1)
};
