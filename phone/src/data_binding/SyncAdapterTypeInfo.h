#pragma once
// One sync adapter of the phone: the account type it syncs, into which
// content authority, and how.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class SyncAdapterTypeInfo : public WebServiceObjectBase {
public:
    SyncAdapterTypeInfo();
    ~SyncAdapterTypeInfo() override;

    bool getAccountType(std::string& out) const { return getTyped(member("accounttype"), out); }
    void setAccountType(const std::string& value) { setValue(member("accounttype"), WsValue(value)); }
    bool getAuthority(std::string& out) const { return getTyped(member("authority"), out); }
    void setAuthority(const std::string& value) { setValue(member("authority"), WsValue(value)); }
    bool getIsUserVisible(bool& out) const { return getTyped(member("isUserVisible"), out); }
    void setIsUserVisible(const bool& value) { setValue(member("isUserVisible"), WsValue(value)); }
    bool getSupportsUploading(bool& out) const { return getTyped(member("supportsUploading"), out); }
    void setSupportsUploading(const bool& value) { setValue(member("supportsUploading"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
