#pragma once
// The phone's firmware check-in values, all texts.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSZeltoCheckIn)

#define WSZELTOCHECKIN_FIELDS(F) \
    F(WSText, AaReport,                       setAaReport,                       "AaReport")                       \
    F(WSText, ApHRAddr,                       setApHRAddr,                       "ApHRAddr")                       \
    F(WSText, BuildType,                      setBuildType,                      "BuildType")                      \
    F(WSText, CEVersion,                      setCEVersion,                      "CEVersion")                      \
    F(WSText, CheckIn_build_bootloader,       setCheckIn_build_bootloader,       "CheckIn_build_bootloader")       \
    F(WSText, CheckIn_build_firmware_version, setCheckIn_build_firmware_version, "CheckIn_build_firmware_version") \
    F(WSText, CheckIn_build_product,          setCheckIn_build_product,          "CheckIn_build_product")          \
    F(WSText, CheckIn_build_radio,            setCheckIn_build_radio,            "CheckIn_build_radio")            \
    F(WSText, CheckIn_build_serialno,         setCheckIn_build_serialno,         "CheckIn_build_serialno")         \
    F(WSText, CheckIn_build_type,             setCheckIn_build_type,             "CheckIn_build_type")             \
    F(WSText, CheckIn_cid,                    setCheckIn_cid,                    "CheckIn_cid")                    \
    F(WSText, CheckIn_client_version,         setCheckIn_client_version,         "CheckIn_client_version")         \
    F(WSText, CheckIn_mid,                    setCheckIn_mid,                    "CheckIn_mid")                    \
    F(WSText, CheckIn_mmc_mnc,                setCheckIn_mmc_mnc,                "CheckIn_mmc_mnc")                \
    F(WSText, DeviceLanguage,                 setDeviceLanguage,                 "DeviceLanguage")                 \
    F(WSText, IMEI,                           setIMEI,                           "IMEI")                           \
    F(WSText, Locale,                         setLocale,                         "Locale")                         \
    F(WSText, MFlag,                          setMFlag,                          "MFlag")                          \
    F(WSText, Model_number,                   setModel_number,                   "Model_number")                   \
    F(WSText, NetworkEnvironment,             setNetworkEnvironment,             "NetworkEnvironment")             \
    F(WSText, OperatorName,                   setOperatorName,                   "OperatorName")                   \
    F(WSText, RadioVersion,                   setRadioVersion,                   "RadioVersion")                   \
    F(WSText, SID,                            setSID,                            "SID")                            \
    F(WSText, SoldArea,                       setSoldArea,                       "SoldArea")                       \
    F(WSText, TimeZone,                       setTimeZone,                       "TimeZone")                       \
    F(WSText, TimeZoneID,                     setTimeZoneID,                     "TimeZoneID")

class WSZeltoCheckIn : public WSObject
{
    WS_RECORD(WSZeltoCheckIn, WSZELTOCHECKIN_FIELDS)

public:
    WS_BITMAP(1)
};
