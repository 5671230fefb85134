#pragma once
// One SIP address of a contact: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class SipAddress : public Entity {
public:
    explicit SipAddress(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~SipAddress() override;

    bool getIpAddress(std::string& out) const { return getTyped(member("sIpAddress"), out); }
    void setIpAddress(const std::string& value) { setValue(member("sIpAddress"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("iType"), out); }
    void setType(const int& value) { setValue(member("iType"), WsValue(value)); }
    bool getLabel(std::string& out) const { return getTyped(member("sLabel"), out); }
    void setLabel(const std::string& value) { setValue(member("sLabel"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
