#pragma once
// The phone's build values, as the platform service reports them.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class PlatformInfo : public WebServiceObjectBase {
public:
    explicit PlatformInfo(const AbsoluteXmlName& name = AbsoluteXmlName::Null);

    bool getBuildBOARD(std::string& out) const { return getTyped(member("android.os.Build.BOARD"), out); }
    void setBuildBOARD(const std::string& value) { setValue(member("android.os.Build.BOARD"), WsValue(value)); }
    bool getBuildBRAND(std::string& out) const { return getTyped(member("android.os.Build.BRAND"), out); }
    void setBuildBRAND(const std::string& value) { setValue(member("android.os.Build.BRAND"), WsValue(value)); }
    bool getBuildDEVICE(std::string& out) const { return getTyped(member("android.os.Build.DEVICE"), out); }
    void setBuildDEVICE(const std::string& value) { setValue(member("android.os.Build.DEVICE"), WsValue(value)); }
    bool getBuildDISPLAY(std::string& out) const { return getTyped(member("android.os.Build.DISPLAY"), out); }
    void setBuildDISPLAY(const std::string& value) { setValue(member("android.os.Build.DISPLAY"), WsValue(value)); }
    bool getBuildFINGERPRINT(std::string& out) const { return getTyped(member("android.os.Build.FINGERPRINT"), out); }
    void setBuildFINGERPRINT(const std::string& value) { setValue(member("android.os.Build.FINGERPRINT"), WsValue(value)); }
    bool getBuildHOST(std::string& out) const { return getTyped(member("android.os.Build.HOST"), out); }
    void setBuildHOST(const std::string& value) { setValue(member("android.os.Build.HOST"), WsValue(value)); }
    bool getBuildID(std::string& out) const { return getTyped(member("android.os.Build.ID"), out); }
    void setBuildID(const std::string& value) { setValue(member("android.os.Build.ID"), WsValue(value)); }
    bool getBuildMODEL(std::string& out) const { return getTyped(member("android.os.Build.MODEL"), out); }
    void setBuildMODEL(const std::string& value) { setValue(member("android.os.Build.MODEL"), WsValue(value)); }
    bool getBuildPRODUCT(std::string& out) const { return getTyped(member("android.os.Build.PRODUCT"), out); }
    void setBuildPRODUCT(const std::string& value) { setValue(member("android.os.Build.PRODUCT"), WsValue(value)); }
    bool getBuildTAGS(std::string& out) const { return getTyped(member("android.os.Build.TAGS"), out); }
    void setBuildTAGS(const std::string& value) { setValue(member("android.os.Build.TAGS"), WsValue(value)); }
    bool getBuildTYPE(std::string& out) const { return getTyped(member("android.os.Build.TYPE"), out); }
    void setBuildTYPE(const std::string& value) { setValue(member("android.os.Build.TYPE"), WsValue(value)); }
    bool getBuildUSER(std::string& out) const { return getTyped(member("android.os.Build.USER"), out); }
    void setBuildUSER(const std::string& value) { setValue(member("android.os.Build.USER"), WsValue(value)); }
    bool getBuildTIME(std::string& out) const { return getTyped(member("android.os.Build.TIME"), out); }
    void setBuildTIME(const std::string& value) { setValue(member("android.os.Build.TIME"), WsValue(value)); }
    bool getBuildVERSION_INCREMENTAL(std::string& out) const { return getTyped(member("android.os.Build.VERSION.INCREMENTAL"), out); }
    void setBuildVERSION_INCREMENTAL(const std::string& value) { setValue(member("android.os.Build.VERSION.INCREMENTAL"), WsValue(value)); }
    bool getBuildVERSION_RELEASE(std::string& out) const { return getTyped(member("android.os.Build.VERSION.RELEASE"), out); }
    void setBuildVERSION_RELEASE(const std::string& value) { setValue(member("android.os.Build.VERSION.RELEASE"), WsValue(value)); }
    bool getBuildVERSION_SDK(std::string& out) const { return getTyped(member("android.os.Build.VERSION.SDK"), out); }
    void setBuildVERSION_SDK(const std::string& value) { setValue(member("android.os.Build.VERSION.SDK"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
