#pragma once
// One path the desktop asks the phone to scan.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class FilenameInfo : public WebServiceObjectBase {
public:
    explicit FilenameInfo(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~FilenameInfo() override;

    bool getFilename(std::string& out) const { return getTyped(member("filename"), out); }
    void setFilename(const std::string& value) { setValue(member("filename"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
