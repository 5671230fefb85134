#pragma once
// One person related to a contact: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class Relation : public Entity {
public:
    explicit Relation(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Relation() override;

    bool getSName(std::string& out) const { return getTyped(member("sName"), out); }
    void setSName(const std::string& value) { setValue(member("sName"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("iType"), out); }
    void setType(const int& value) { setValue(member("iType"), WsValue(value)); }
    bool getLabel(std::string& out) const { return getTyped(member("sLabel"), out); }
    void setLabel(const std::string& value) { setValue(member("sLabel"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
