#pragma once
// The phone's standard folders and its volumes.
#include "data_binding/WebServiceObjectBase.h"
#include "data_binding/Volume.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class EnvironmentInfo : public WebServiceObjectBase {
public:
    explicit EnvironmentInfo(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~EnvironmentInfo() override;

    bool getDataDirectory(std::string& out) const { return getTyped(member("dataDirectory"), out); }
    void setDataDirectory(const std::string& value) { setValue(member("dataDirectory"), WsValue(value)); }
    bool getDownloadCacheDirectory(std::string& out) const { return getTyped(member("downloadCacheDirectory"), out); }
    void setDownloadCacheDirectory(const std::string& value) { setValue(member("downloadCacheDirectory"), WsValue(value)); }
    bool getExternalStorageDirectory(std::string& out) const { return getTyped(member("externalStorageDirectory"), out); }
    void setExternalStorageDirectory(const std::string& value) { setValue(member("externalStorageDirectory"), WsValue(value)); }
    bool getStorageState(std::string& out) const { return getTyped(member("storageState"), out); }
    void setStorageState(const std::string& value) { setValue(member("storageState"), WsValue(value)); }
    bool getRootDirectory(std::string& out) const { return getTyped(member("rootDirectory"), out); }
    void setRootDirectory(const std::string& value) { setValue(member("rootDirectory"), WsValue(value)); }
    void setVolumes(const std::vector<boost::shared_ptr<Volume>>& items);

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
