#pragma once
// The phone maker's own platform values.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class ZeltoPlatformInfo : public WebServiceObjectBase {
public:
    explicit ZeltoPlatformInfo(const AbsoluteXmlName& name = AbsoluteXmlName::Null);

    bool getVeldraVersion(std::string& out) const { return getTyped(member("VeldraVersion"), out); }
    void setVeldraVersion(const std::string& value) { setValue(member("VeldraVersion"), WsValue(value)); }
    bool getSoftwareNumber(std::string& out) const { return getTyped(member("SoftwareNumber"), out); }
    void setSoftwareNumber(const std::string& value) { setValue(member("SoftwareNumber"), WsValue(value)); }
    bool getPhoneNumber(std::string& out) const { return getTyped(member("PhoneNumber"), out); }
    void setPhoneNumber(const std::string& value) { setValue(member("PhoneNumber"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
