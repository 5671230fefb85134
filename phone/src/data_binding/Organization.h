#pragma once
// One organisation a contact belongs to: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class Organization : public Entity {
public:
    explicit Organization(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Organization() override;

    bool getCompany(std::string& out) const { return getTyped(member("sCompany"), out); }
    void setCompany(const std::string& value) { setValue(member("sCompany"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("iType"), out); }
    void setType(const int& value) { setValue(member("iType"), WsValue(value)); }
    bool getLabel(std::string& out) const { return getTyped(member("sLabel"), out); }
    void setLabel(const std::string& value) { setValue(member("sLabel"), WsValue(value)); }
    bool getTitle(std::string& out) const { return getTyped(member("sTitle"), out); }
    void setTitle(const std::string& value) { setValue(member("sTitle"), WsValue(value)); }
    bool getDepartment(std::string& out) const { return getTyped(member("sDepartment"), out); }
    void setDepartment(const std::string& value) { setValue(member("sDepartment"), WsValue(value)); }
    bool getJobDescription(std::string& out) const { return getTyped(member("sJobDescription"), out); }
    void setJobDescription(const std::string& value) { setValue(member("sJobDescription"), WsValue(value)); }
    bool getSymbol(std::string& out) const { return getTyped(member("sSymbol"), out); }
    void setSymbol(const std::string& value) { setValue(member("sSymbol"), WsValue(value)); }
    bool getPhoneticName(std::string& out) const { return getTyped(member("sPhoneticName"), out); }
    void setPhoneticName(const std::string& value) { setValue(member("sPhoneticName"), WsValue(value)); }
    bool getOfficeLocation(std::string& out) const { return getTyped(member("sOfficeLocation"), out); }
    void setOfficeLocation(const std::string& value) { setValue(member("sOfficeLocation"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
