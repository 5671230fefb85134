#pragma once
// The picture of a contact: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class Photo : public Entity {
public:
    explicit Photo(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Photo() override;

    bool getBytePhoto(ByteVectorPtr& out) const { return getTyped(member("bytePhoto"), out); }
    void setBytePhoto(const ByteVectorPtr& value) { setValue(member("bytePhoto"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
