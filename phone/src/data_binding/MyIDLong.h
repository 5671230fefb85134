#pragma once
// One 64-bit id: the item of id lists.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class MyIDLong : public WebServiceObjectBase {
public:
    explicit MyIDLong(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~MyIDLong() override;

    bool getLongValue(long long& out) const { return getTyped(member("longValue"), out); }
    void setLongValue(const long long& value) { setValue(member("longValue"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
