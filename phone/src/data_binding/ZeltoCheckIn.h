#pragma once
// The data of the phone maker's firmware check-in; every field is always written.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class ZeltoCheckIn : public WebServiceObjectBase {
public:
    explicit ZeltoCheckIn(const AbsoluteXmlName& name = AbsoluteXmlName::Null);

    bool getTimeZone(std::string& out) const { return getTyped(member("TimeZone"), out); }
    void setTimeZone(const std::string& value) { setValue(member("TimeZone"), WsValue(value)); }
    bool getTimeZoneID(std::string& out) const { return getTyped(member("TimeZoneID"), out); }
    void setTimeZoneID(const std::string& value) { setValue(member("TimeZoneID"), WsValue(value)); }
    bool getModel_number(std::string& out) const { return getTyped(member("Model_number"), out); }
    void setModel_number(const std::string& value) { setValue(member("Model_number"), WsValue(value)); }
    bool getIMEI(std::string& out) const { return getTyped(member("IMEI"), out); }
    void setIMEI(const std::string& value) { setValue(member("IMEI"), WsValue(value)); }
    bool getLocale(std::string& out) const { return getTyped(member("Locale"), out); }
    void setLocale(const std::string& value) { setValue(member("Locale"), WsValue(value)); }
    bool getSID(std::string& out) const { return getTyped(member("SID"), out); }
    void setSID(const std::string& value) { setValue(member("SID"), WsValue(value)); }
    bool getCheckIn_mmc_mnc(std::string& out) const { return getTyped(member("CheckIn_mmc_mnc"), out); }
    void setCheckIn_mmc_mnc(const std::string& value) { setValue(member("CheckIn_mmc_mnc"), WsValue(value)); }
    bool getCheckIn_mid(std::string& out) const { return getTyped(member("CheckIn_mid"), out); }
    void setCheckIn_mid(const std::string& value) { setValue(member("CheckIn_mid"), WsValue(value)); }
    bool getCheckIn_cid(std::string& out) const { return getTyped(member("CheckIn_cid"), out); }
    void setCheckIn_cid(const std::string& value) { setValue(member("CheckIn_cid"), WsValue(value)); }
    bool getCheckIn_client_version(std::string& out) const { return getTyped(member("CheckIn_client_version"), out); }
    void setCheckIn_client_version(const std::string& value) { setValue(member("CheckIn_client_version"), WsValue(value)); }
    bool getCheckIn_build_product(std::string& out) const { return getTyped(member("CheckIn_build_product"), out); }
    void setCheckIn_build_product(const std::string& value) { setValue(member("CheckIn_build_product"), WsValue(value)); }
    bool getCheckIn_build_firmware_version(std::string& out) const { return getTyped(member("CheckIn_build_firmware_version"), out); }
    void setCheckIn_build_firmware_version(const std::string& value) { setValue(member("CheckIn_build_firmware_version"), WsValue(value)); }
    bool getCheckIn_build_radio(std::string& out) const { return getTyped(member("CheckIn_build_radio"), out); }
    void setCheckIn_build_radio(const std::string& value) { setValue(member("CheckIn_build_radio"), WsValue(value)); }
    bool getCheckIn_build_bootloader(std::string& out) const { return getTyped(member("CheckIn_build_bootloader"), out); }
    void setCheckIn_build_bootloader(const std::string& value) { setValue(member("CheckIn_build_bootloader"), WsValue(value)); }
    bool getCheckIn_build_type(std::string& out) const { return getTyped(member("CheckIn_build_type"), out); }
    void setCheckIn_build_type(const std::string& value) { setValue(member("CheckIn_build_type"), WsValue(value)); }
    bool getCheckIn_build_serialno(std::string& out) const { return getTyped(member("CheckIn_build_serialno"), out); }
    void setCheckIn_build_serialno(const std::string& value) { setValue(member("CheckIn_build_serialno"), WsValue(value)); }
    bool getMFlag(std::string& out) const { return getTyped(member("MFlag"), out); }
    void setMFlag(const std::string& value) { setValue(member("MFlag"), WsValue(value)); }
    bool getAaReport(std::string& out) const { return getTyped(member("AaReport"), out); }
    void setAaReport(const std::string& value) { setValue(member("AaReport"), WsValue(value)); }
    bool getBuildType(std::string& out) const { return getTyped(member("BuildType"), out); }
    void setBuildType(const std::string& value) { setValue(member("BuildType"), WsValue(value)); }
    bool getApHRAddr(std::string& out) const { return getTyped(member("ApHRAddr"), out); }
    void setApHRAddr(const std::string& value) { setValue(member("ApHRAddr"), WsValue(value)); }
    bool getSoldArea(std::string& out) const { return getTyped(member("SoldArea"), out); }
    void setSoldArea(const std::string& value) { setValue(member("SoldArea"), WsValue(value)); }
    bool getCEVersion(std::string& out) const { return getTyped(member("CEVersion"), out); }
    void setCEVersion(const std::string& value) { setValue(member("CEVersion"), WsValue(value)); }
    bool getRadioVersion(std::string& out) const { return getTyped(member("RadioVersion"), out); }
    void setRadioVersion(const std::string& value) { setValue(member("RadioVersion"), WsValue(value)); }
    bool getNetworkEnvironment(std::string& out) const { return getTyped(member("NetworkEnvironment"), out); }
    void setNetworkEnvironment(const std::string& value) { setValue(member("NetworkEnvironment"), WsValue(value)); }
    bool getOperatorName(std::string& out) const { return getTyped(member("OperatorName"), out); }
    void setOperatorName(const std::string& value) { setValue(member("OperatorName"), WsValue(value)); }
    bool getDeviceLanguage(std::string& out) const { return getTyped(member("DeviceLanguage"), out); }
    void setDeviceLanguage(const std::string& value) { setValue(member("DeviceLanguage"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
