#pragma once
// One account of the phone: its name and its type.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class AccountInformation : public WebServiceObjectBase {
public:
    AccountInformation();
    ~AccountInformation() override;

    bool getAccountName(std::string& out) const { return getTyped(member("accountname"), out); }
    void setAccountName(const std::string& value) { setValue(member("accountname"), WsValue(value)); }
    bool getAccountType(std::string& out) const { return getTyped(member("accounttype"), out); }
    void setAccountType(const std::string& value) { setValue(member("accounttype"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
