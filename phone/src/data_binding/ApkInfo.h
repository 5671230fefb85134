#pragma once
// The on-phone package's version, as the platform service reports it.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class ApkInfo : public WebServiceObjectBase {
public:
    explicit ApkInfo(const AbsoluteXmlName& name = AbsoluteXmlName::Null);

    bool getAndroidVersion(std::string& out) const { return getTyped(member("android.version"), out); }
    void setAndroidVersion(const std::string& value) { setValue(member("android.version"), WsValue(value)); }
    bool getAndroidVersionCode(int& out) const { return getTyped(member("android.versionCode"), out); }
    void setAndroidVersionCode(const int& value) { setValue(member("android.versionCode"), WsValue(value)); }
    bool getAndroidPackage(std::string& out) const { return getTyped(member("android.package"), out); }
    void setAndroidPackage(const std::string& value) { setValue(member("android.package"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
