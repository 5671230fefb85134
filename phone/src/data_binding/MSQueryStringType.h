#pragma once
// One string of a media query: a column name or a selection argument.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class MSQueryStringType : public WebServiceObjectBase {
public:
    explicit MSQueryStringType(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~MSQueryStringType() override;

    bool getStringValue(std::string& out) const { return getTyped(member("stringValue"), out); }
    void setStringValue(const std::string& value) { setValue(member("stringValue"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
