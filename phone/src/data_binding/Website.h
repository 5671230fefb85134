#pragma once
// One web address of a contact: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class Website : public Entity {
public:
    explicit Website(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Website() override;

    bool getUrl(std::string& out) const { return getTyped(member("sUrl"), out); }
    void setUrl(const std::string& value) { setValue(member("sUrl"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("iType"), out); }
    void setType(const int& value) { setValue(member("iType"), WsValue(value)); }
    bool getLabel(std::string& out) const { return getTyped(member("sLabel"), out); }
    void setLabel(const std::string& value) { setValue(member("sLabel"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
