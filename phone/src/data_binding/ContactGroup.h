#pragma once
// One contact group row.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding::contacts {

class ContactGroup : public WebServiceObjectBase {
public:
    explicit ContactGroup(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~ContactGroup() override;

    bool getID(long long& out) const { return getTyped(member("lID"), out); }
    void setID(const long long& value) { setValue(member("lID"), WsValue(value)); }
    bool getTitle(std::string& out) const { return getTyped(member("sTitle"), out); }
    void setTitle(const std::string& value) { setValue(member("sTitle"), WsValue(value)); }
    bool getNotes(std::string& out) const { return getTyped(member("sNotes"), out); }
    void setNotes(const std::string& value) { setValue(member("sNotes"), WsValue(value)); }
    bool getSystemID(std::string& out) const { return getTyped(member("sSystemID"), out); }
    void setSystemID(const std::string& value) { setValue(member("sSystemID"), WsValue(value)); }
    bool getGroupVisible(int& out) const { return getTyped(member("iGroupVisible"), out); }
    void setGroupVisible(const int& value) { setValue(member("iGroupVisible"), WsValue(value)); }
    bool getDeleted(int& out) const { return getTyped(member("iDeleted"), out); }
    void setDeleted(const int& value) { setValue(member("iDeleted"), WsValue(value)); }
    bool getShouldSync(int& out) const { return getTyped(member("iShouldSync"), out); }
    void setShouldSync(const int& value) { setValue(member("iShouldSync"), WsValue(value)); }
    bool getVersion(std::string& out) const { return getTyped(member("sVersion"), out); }
    void setVersion(const std::string& value) { setValue(member("sVersion"), WsValue(value)); }
    bool getSync1(std::string& out) const { return getTyped(member("sSync1"), out); }
    void setSync1(const std::string& value) { setValue(member("sSync1"), WsValue(value)); }
    bool getSync2(std::string& out) const { return getTyped(member("sSync2"), out); }
    void setSync2(const std::string& value) { setValue(member("sSync2"), WsValue(value)); }
    bool getSync3(std::string& out) const { return getTyped(member("sSync3"), out); }
    void setSync3(const std::string& value) { setValue(member("sSync3"), WsValue(value)); }
    bool getSync4(std::string& out) const { return getTyped(member("sSync4"), out); }
    void setSync4(const std::string& value) { setValue(member("sSync4"), WsValue(value)); }
    bool getCGAccountName(std::string& out) const { return getTyped(member("CGAccountName"), out); }
    void setCGAccountName(const std::string& value) { setValue(member("CGAccountName"), WsValue(value)); }
    bool getCGAccountType(std::string& out) const { return getTyped(member("CGAccountType"), out); }
    void setCGAccountType(const std::string& value) { setValue(member("CGAccountType"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding::contacts
