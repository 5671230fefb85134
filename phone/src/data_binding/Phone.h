#pragma once
// One telephone number of a contact: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class Phone : public Entity {
public:
    explicit Phone(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Phone() override;

    bool getNumber(std::string& out) const { return getTyped(member("sNumber"), out); }
    void setNumber(const std::string& value) { setValue(member("sNumber"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("iType"), out); }
    void setType(const int& value) { setValue(member("iType"), WsValue(value)); }
    bool getLabel(std::string& out) const { return getTyped(member("sLabel"), out); }
    void setLabel(const std::string& value) { setValue(member("sLabel"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
