#pragma once
// The membership of a contact in one contact group: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class GroupMembership : public Entity {
public:
    explicit GroupMembership(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~GroupMembership() override;

    bool getGroupRowID(long long& out) const { return getTyped(member("lGroupRowID"), out); }
    void setGroupRowID(const long long& value) { setValue(member("lGroupRowID"), WsValue(value)); }
    bool getGroupSourceID(std::string& out) const { return getTyped(member("sGroupSourceID"), out); }
    void setGroupSourceID(const std::string& value) { setValue(member("sGroupSourceID"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
