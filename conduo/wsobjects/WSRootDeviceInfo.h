#pragma once
// The phone's root device description: names, serial number, pictures and
// the maker's UI version.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSRootDeviceInfo)

#define WSROOTDEVICEINFO_FIELDS(F) \
    F(WSText,     ZeltoVeldraVersion, setZeltoVeldraVersion, "ZeltoVeldraVersion") \
    F(WSText,     brand,              setBrand,              "brand")              \
    F(WSText,     display,            setDisplay,            "display")            \
    F(WSLongLong, features,           setFeatures,           "features")           \
    F(WSText,     friendlyName,       setFriendlyName,       "friendlyName")       \
    F(WSText,     iconUrl,            setIconUrl,            "iconUrl")            \
    F(WSText,     largeImageUrl,      setLargeImageUrl,      "largeImageUrl")      \
    F(WSText,     manufacturer,       setManufacturer,       "manufacturer")       \
    F(WSText,     modelDescription,   setModelDescription,   "modelDescription")   \
    F(WSText,     modelName,          setModelName,          "modelName")          \
    F(WSText,     modelNumber,        setModelNumber,        "modelNumber")        \
    F(WSText,     product,            setProduct,            "product")            \
    F(WSText,     sdcard_syncid,      setSdcard_syncid,      "sdcard_syncid")      \
    F(WSText,     serialNumber,       setSerialNumber,       "serialNumber")       \
    F(WSText,     smallImageUrl,      setSmallImageUrl,      "smallImageUrl")      \
    F(WSText,     uuid,               setUuid,               "uuid")

class WSRootDeviceInfo : public WSObject
{
    WS_RECORD(WSRootDeviceInfo, WSROOTDEVICEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
