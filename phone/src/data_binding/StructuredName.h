#pragma once
// The name of a contact, in parts: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class StructuredName : public Entity {
public:
    explicit StructuredName(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~StructuredName() override;

    bool getDisplayName(std::string& out) const { return getTyped(member("sDisplayName"), out); }
    void setDisplayName(const std::string& value) { setValue(member("sDisplayName"), WsValue(value)); }
    bool getGivenName(std::string& out) const { return getTyped(member("sGivenName"), out); }
    void setGivenName(const std::string& value) { setValue(member("sGivenName"), WsValue(value)); }
    bool getFamilyName(std::string& out) const { return getTyped(member("sFamilyName"), out); }
    void setFamilyName(const std::string& value) { setValue(member("sFamilyName"), WsValue(value)); }
    bool getPrefix(std::string& out) const { return getTyped(member("sPrefix"), out); }
    void setPrefix(const std::string& value) { setValue(member("sPrefix"), WsValue(value)); }
    bool getMiddleName(std::string& out) const { return getTyped(member("sMiddleName"), out); }
    void setMiddleName(const std::string& value) { setValue(member("sMiddleName"), WsValue(value)); }
    bool getSuffix(std::string& out) const { return getTyped(member("sSuffix"), out); }
    void setSuffix(const std::string& value) { setValue(member("sSuffix"), WsValue(value)); }
    bool getPhoneticGivenName(std::string& out) const { return getTyped(member("sPhoneticGivenName"), out); }
    void setPhoneticGivenName(const std::string& value) { setValue(member("sPhoneticGivenName"), WsValue(value)); }
    bool getPhoneticMiddleName(std::string& out) const { return getTyped(member("sPhoneticMiddleName"), out); }
    void setPhoneticMiddleName(const std::string& value) { setValue(member("sPhoneticMiddleName"), WsValue(value)); }
    bool getPhoneticFamilyName(std::string& out) const { return getTyped(member("sPhoneticFamilyName"), out); }
    void setPhoneticFamilyName(const std::string& value) { setValue(member("sPhoneticFamilyName"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
