#pragma once
// What every contact data row carries: its row id, the raw contact owning it,
// its primary flags and its data version. Only the kinds derived from it are
// ever built.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding::contacts {

class Entity : public WebServiceObjectBase {
public:
    explicit Entity(const AbsoluteXmlName& name);
    ~Entity() override;

    bool getID(long long& out) const { return getTyped(member("_ID"), out); }
    void setID(const long long& value) { setValue(member("_ID"), WsValue(value)); }
    bool getRawContactId(long long& out) const { return getTyped(member("lRawContactId"), out); }
    void setRawContactId(const long long& value) { setValue(member("lRawContactId"), WsValue(value)); }
    bool getIsPrimary(signed char& out) const { return getTyped(member("iIsPrimary"), out); }
    void setIsPrimary(const signed char& value) { setValue(member("iIsPrimary"), WsValue(value)); }
    bool getIsSuperPrimary(signed char& out) const { return getTyped(member("iIsSuperPrimary"), out); }
    void setIsSuperPrimary(const signed char& value) { setValue(member("iIsSuperPrimary"), WsValue(value)); }
    bool getDataVersion(int& out) const { return getTyped(member("iDataVersion"), out); }
    void setDataVersion(const int& value) { setValue(member("iDataVersion"), WsValue(value)); }

    // The platform data kind of the row; not part of the XML.
    bool getMimetype(std::string& out) const { out = mimetype; return true; }
    void setMimetype(const std::string& value) { mimetype = value; }

protected:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }

private:
    std::string mimetype;
};

} // namespace com_pavex_ruv::data_binding::contacts
