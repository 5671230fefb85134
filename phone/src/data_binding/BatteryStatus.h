#pragma once
// The phone's battery state as the power manager service reports it.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class BatteryStatus : public WebServiceObjectBase {
public:
    explicit BatteryStatus(const AbsoluteXmlName& name = AbsoluteXmlName::Null);

    bool getLevel(std::string& out) const { return getTyped(member("level"), out); }
    void setLevel(const std::string& value) { setValue(member("level"), WsValue(value)); }
    bool getStatus(std::string& out) const { return getTyped(member("status"), out); }
    void setStatus(const std::string& value) { setValue(member("status"), WsValue(value)); }
    bool getPlugType(std::string& out) const { return getTyped(member("plugType"), out); }
    void setPlugType(const std::string& value) { setValue(member("plugType"), WsValue(value)); }
    // Milliseconds since the values were reported.
    bool getAge(long long& out) const { return getTyped(member("age"), out); }
    void setAge(const long long& value) { setValue(member("age"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
