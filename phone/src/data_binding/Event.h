#pragma once
// One dated event of a contact (birthday, anniversary...): one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class Event : public Entity {
public:
    explicit Event(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Event() override;

    bool getStartDate(std::string& out) const { return getTyped(member("sStartDate"), out); }
    void setStartDate(const std::string& value) { setValue(member("sStartDate"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("iType"), out); }
    void setType(const int& value) { setValue(member("iType"), WsValue(value)); }
    bool getLabel(std::string& out) const { return getTyped(member("sLabel"), out); }
    void setLabel(const std::string& value) { setValue(member("sLabel"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
