#pragma once
// What the file service knows of one path; every member is set on a new record.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class FileAttributes : public WebServiceObjectBase {
public:
    explicit FileAttributes(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~FileAttributes() override;

    bool getIsExists(bool& out) const { return getTyped(member("isExists"), out); }
    void setIsExists(const bool& value) { setValue(member("isExists"), WsValue(value)); }
    bool getIsDirectory(bool& out) const { return getTyped(member("isDirectory"), out); }
    void setIsDirectory(const bool& value) { setValue(member("isDirectory"), WsValue(value)); }
    bool getIsFile(bool& out) const { return getTyped(member("isFile"), out); }
    void setIsFile(const bool& value) { setValue(member("isFile"), WsValue(value)); }
    bool getIsHidden(bool& out) const { return getTyped(member("isHidden"), out); }
    void setIsHidden(const bool& value) { setValue(member("isHidden"), WsValue(value)); }
    bool getCanRead(bool& out) const { return getTyped(member("canRead"), out); }
    void setCanRead(const bool& value) { setValue(member("canRead"), WsValue(value)); }
    bool getCanWrite(bool& out) const { return getTyped(member("canWrite"), out); }
    void setCanWrite(const bool& value) { setValue(member("canWrite"), WsValue(value)); }
    bool getLength(long long& out) const { return getTyped(member("length"), out); }
    void setLength(const long long& value) { setValue(member("length"), WsValue(value)); }
    bool getLastModified(long long& out) const { return getTyped(member("lastModified"), out); }
    void setLastModified(const long long& value) { setValue(member("lastModified"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
