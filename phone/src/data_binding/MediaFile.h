#pragma once
// One row of the media store's file table.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class MediaFile : public WebServiceObjectBase {
public:
    explicit MediaFile(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~MediaFile() override;

    bool get_id(long long& out) const { return getTyped(member("_id"), out); }
    void set_id(const long long& value) { setValue(member("_id"), WsValue(value)); }
    bool getMedia_type(int& out) const { return getTyped(member("media_type"), out); }
    void setMedia_type(const int& value) { setValue(member("media_type"), WsValue(value)); }
    bool getParent(long long& out) const { return getTyped(member("parent"), out); }
    void setParent(const long long& value) { setValue(member("parent"), WsValue(value)); }
    bool getDate_added(long long& out) const { return getTyped(member("date_added"), out); }
    void setDate_added(const long long& value) { setValue(member("date_added"), WsValue(value)); }
    bool getDate_modified(long long& out) const { return getTyped(member("date_modified"), out); }
    void setDate_modified(const long long& value) { setValue(member("date_modified"), WsValue(value)); }
    bool get_display_name(std::string& out) const { return getTyped(member("_display_name"), out); }
    void set_display_name(const std::string& value) { setValue(member("_display_name"), WsValue(value)); }
    bool getMime_type(std::string& out) const { return getTyped(member("mime_type"), out); }
    void setMime_type(const std::string& value) { setValue(member("mime_type"), WsValue(value)); }
    bool get_size(long long& out) const { return getTyped(member("_size"), out); }
    void set_size(const long long& value) { setValue(member("_size"), WsValue(value)); }
    bool getTitle(std::string& out) const { return getTyped(member("title"), out); }
    void setTitle(const std::string& value) { setValue(member("title"), WsValue(value)); }
    bool get_data(std::string& out) const { return getTyped(member("_data"), out); }
    void set_data(const std::string& value) { setValue(member("_data"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
