#pragma once
// The device description of the diverse service; every field is always written.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class RootDeviceInfo : public WebServiceObjectBase {
public:
    explicit RootDeviceInfo(const AbsoluteXmlName& name = AbsoluteXmlName::Null);

    bool getUuid(std::string& out) const { return getTyped(member("uuid"), out); }
    void setUuid(const std::string& value) { setValue(member("uuid"), WsValue(value)); }
    bool getFriendlyName(std::string& out) const { return getTyped(member("friendlyName"), out); }
    void setFriendlyName(const std::string& value) { setValue(member("friendlyName"), WsValue(value)); }
    bool getManufacturer(std::string& out) const { return getTyped(member("manufacturer"), out); }
    void setManufacturer(const std::string& value) { setValue(member("manufacturer"), WsValue(value)); }
    bool getModelName(std::string& out) const { return getTyped(member("modelName"), out); }
    void setModelName(const std::string& value) { setValue(member("modelName"), WsValue(value)); }
    bool getModelDescription(std::string& out) const { return getTyped(member("modelDescription"), out); }
    void setModelDescription(const std::string& value) { setValue(member("modelDescription"), WsValue(value)); }
    bool getModelNumber(std::string& out) const { return getTyped(member("modelNumber"), out); }
    void setModelNumber(const std::string& value) { setValue(member("modelNumber"), WsValue(value)); }
    bool getSerialNumber(std::string& out) const { return getTyped(member("serialNumber"), out); }
    void setSerialNumber(const std::string& value) { setValue(member("serialNumber"), WsValue(value)); }
    bool getIconUrl(std::string& out) const { return getTyped(member("iconUrl"), out); }
    void setIconUrl(const std::string& value) { setValue(member("iconUrl"), WsValue(value)); }
    bool getProduct(std::string& out) const { return getTyped(member("product"), out); }
    void setProduct(const std::string& value) { setValue(member("product"), WsValue(value)); }
    bool getBrand(std::string& out) const { return getTyped(member("brand"), out); }
    void setBrand(const std::string& value) { setValue(member("brand"), WsValue(value)); }
    bool getDisplay(std::string& out) const { return getTyped(member("display"), out); }
    void setDisplay(const std::string& value) { setValue(member("display"), WsValue(value)); }
    bool getSdcard_syncid(std::string& out) const { return getTyped(member("sdcard_syncid"), out); }
    void setSdcard_syncid(const std::string& value) { setValue(member("sdcard_syncid"), WsValue(value)); }
    bool getLargeImageUrl(std::string& out) const { return getTyped(member("largeImageUrl"), out); }
    void setLargeImageUrl(const std::string& value) { setValue(member("largeImageUrl"), WsValue(value)); }
    bool getSmallImageUrl(std::string& out) const { return getTyped(member("smallImageUrl"), out); }
    void setSmallImageUrl(const std::string& value) { setValue(member("smallImageUrl"), WsValue(value)); }
    bool getFeatures(long long& out) const { return getTyped(member("features"), out); }
    void setFeatures(const long long& value) { setValue(member("features"), WsValue(value)); }
    bool getZeltoVeldraVersion(std::string& out) const { return getTyped(member("ZeltoVeldraVersion"), out); }
    void setZeltoVeldraVersion(const std::string& value) { setValue(member("ZeltoVeldraVersion"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
