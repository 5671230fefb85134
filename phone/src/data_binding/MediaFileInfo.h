#pragma once
// The media-store id and MIME type of one scanned path.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class MediaFileInfo : public WebServiceObjectBase {
public:
    explicit MediaFileInfo(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~MediaFileInfo() override;

    bool getId(long long& out) const { return getTyped(member("id"), out); }
    void setId(const long long& value) { setValue(member("id"), WsValue(value)); }
    bool getMimeType(std::string& out) const { return getTyped(member("mimeType"), out); }
    void setMimeType(const std::string& value) { setValue(member("mimeType"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
