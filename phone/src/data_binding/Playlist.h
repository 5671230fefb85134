#pragma once
// One playlist of the media store.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class Playlist : public WebServiceObjectBase {
public:
    explicit Playlist(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Playlist() override;

    bool getId(long long& out) const { return getTyped(member("id"), out); }
    void setId(const long long& value) { setValue(member("id"), WsValue(value)); }
    bool getLastModifiedTime(long long& out) const { return getTyped(member("lastModifiedTime"), out); }
    void setLastModifiedTime(const long long& value) { setValue(member("lastModifiedTime"), WsValue(value)); }
    bool getCreationTime(long long& out) const { return getTyped(member("creationTime"), out); }
    void setCreationTime(const long long& value) { setValue(member("creationTime"), WsValue(value)); }
    bool getPlaylistName(std::string& out) const { return getTyped(member("name"), out); }
    void setPlaylistName(const std::string& value) { setValue(member("name"), WsValue(value)); }
    bool getData(std::string& out) const { return getTyped(member("data"), out); }
    void setData(const std::string& value) { setValue(member("data"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
