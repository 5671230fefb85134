#pragma once
// One account as the contacts service lists it (not the accounts
// service's AccountInformation, whose names differ).
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class AccountInfo : public WebServiceObjectBase {
public:
    AccountInfo();
    ~AccountInfo() override;

    bool getAccountName(std::string& out) const { return getTyped(member("accountName"), out); }
    void setAccountName(const std::string& value) { setValue(member("accountName"), WsValue(value)); }
    bool getAccountType(std::string& out) const { return getTyped(member("accountType"), out); }
    void setAccountType(const std::string& value) { setValue(member("accountType"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
