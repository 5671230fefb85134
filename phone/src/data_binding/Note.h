#pragma once
// The note of a contact: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class Note : public Entity {
public:
    explicit Note(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Note() override;

    bool getNote(std::string& out) const { return getTyped(member("sNote"), out); }
    void setNote(const std::string& value) { setValue(member("sNote"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
