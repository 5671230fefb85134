#pragma once
// One postal address of a contact: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class StructuredPostal : public Entity {
public:
    explicit StructuredPostal(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~StructuredPostal() override;

    bool getFormattedAddress(std::string& out) const { return getTyped(member("sFormattedAddress"), out); }
    void setFormattedAddress(const std::string& value) { setValue(member("sFormattedAddress"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("iType"), out); }
    void setType(const int& value) { setValue(member("iType"), WsValue(value)); }
    bool getLabel(std::string& out) const { return getTyped(member("sLabel"), out); }
    void setLabel(const std::string& value) { setValue(member("sLabel"), WsValue(value)); }
    bool getStreet(std::string& out) const { return getTyped(member("sStreet"), out); }
    void setStreet(const std::string& value) { setValue(member("sStreet"), WsValue(value)); }
    bool getPoBox(std::string& out) const { return getTyped(member("sPoBox"), out); }
    void setPoBox(const std::string& value) { setValue(member("sPoBox"), WsValue(value)); }
    bool getNeighborhood(std::string& out) const { return getTyped(member("sNeighborhood"), out); }
    void setNeighborhood(const std::string& value) { setValue(member("sNeighborhood"), WsValue(value)); }
    bool getCity(std::string& out) const { return getTyped(member("sCity"), out); }
    void setCity(const std::string& value) { setValue(member("sCity"), WsValue(value)); }
    bool getRegion(std::string& out) const { return getTyped(member("sRegion"), out); }
    void setRegion(const std::string& value) { setValue(member("sRegion"), WsValue(value)); }
    bool getPostCode(std::string& out) const { return getTyped(member("sPostCode"), out); }
    void setPostCode(const std::string& value) { setValue(member("sPostCode"), WsValue(value)); }
    bool getCountry(std::string& out) const { return getTyped(member("sCountry"), out); }
    void setCountry(const std::string& value) { setValue(member("sCountry"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
