#pragma once
// The status probe's answer; both fields are always written.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class DeviceStatus : public WebServiceObjectBase {
public:
    explicit DeviceStatus(const AbsoluteXmlName& name = AbsoluteXmlName::Null);

    bool getSdCardMounted(bool& out) const { return getTyped(member("sdCardMounted"), out); }
    void setSdCardMounted(const bool& value) { setValue(member("sdCardMounted"), WsValue(value)); }
    bool getUuid(std::string& out) const { return getTyped(member("uuid"), out); }
    void setUuid(const std::string& value) { setValue(member("uuid"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
