#pragma once
// One e-mail address of a contact: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class Email : public Entity {
public:
    explicit Email(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Email() override;

    bool getEmailAddr(std::string& out) const { return getTyped(member("sEmailAddr"), out); }
    void setEmailAddr(const std::string& value) { setValue(member("sEmailAddr"), WsValue(value)); }
    bool getEmailType(int& out) const { return getTyped(member("iEmailType"), out); }
    void setEmailType(const int& value) { setValue(member("iEmailType"), WsValue(value)); }
    bool getLabel(std::string& out) const { return getTyped(member("sLabel"), out); }
    void setLabel(const std::string& value) { setValue(member("sLabel"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
