#pragma once
// One entry of the phone's call log. Its ten fields are always written, as
// empty elements while they hold nothing. The desktop's own records also
// carry "Name", "CityID" and "PhoneType": they are read (as text, whatever
// their form) so that such a body is not refused, written only when set, and
// never stored.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class CallLogRecord : public WebServiceObjectBase {
public:
    CallLogRecord();
    explicit CallLogRecord(const AbsoluteXmlName& name);
    ~CallLogRecord() override;

    bool get_ID(long long& out) const { return getTyped(member("_ID"), out); }
    void set_ID(const long long& value) { setValue(member("_ID"), WsValue(value)); }
    bool getCachedName(std::string& out) const { return getTyped(member("CachedName"), out); }
    void setCachedName(const std::string& value) { setValue(member("CachedName"), WsValue(value)); }
    bool getCachedNumberLabel(std::string& out) const { return getTyped(member("CachedNumberLabel"), out); }
    void setCachedNumberLabel(const std::string& value) { setValue(member("CachedNumberLabel"), WsValue(value)); }
    bool getCachedNumberType(int& out) const { return getTyped(member("CachedNumberType"), out); }
    void setCachedNumberType(const int& value) { setValue(member("CachedNumberType"), WsValue(value)); }
    bool getDate(long long& out) const { return getTyped(member("Date"), out); }
    void setDate(const long long& value) { setValue(member("Date"), WsValue(value)); }
    bool getDurationInSec(long long& out) const { return getTyped(member("DurationInSec"), out); }
    void setDurationInSec(const long long& value) { setValue(member("DurationInSec"), WsValue(value)); }
    bool getIsRead(bool& out) const { return getTyped(member("IsRead"), out); }
    void setIsRead(const bool& value) { setValue(member("IsRead"), WsValue(value)); }
    bool getIsNew(bool& out) const { return getTyped(member("IsNew"), out); }
    void setIsNew(const bool& value) { setValue(member("IsNew"), WsValue(value)); }
    bool getNumber(std::string& out) const { return getTyped(member("Number"), out); }
    void setNumber(const std::string& value) { setValue(member("Number"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("Type"), out); }
    void setType(const int& value) { setValue(member("Type"), WsValue(value)); }
    bool getName(std::string& out) const { return getTyped(member("Name"), out); }
    void setName(const std::string& value) { setValue(member("Name"), WsValue(value)); }
    bool getCityID(std::string& out) const { return getTyped(member("CityID"), out); }
    void setCityID(const std::string& value) { setValue(member("CityID"), WsValue(value)); }
    bool getPhoneType(std::string& out) const { return getTyped(member("PhoneType"), out); }
    void setPhoneType(const std::string& value) { setValue(member("PhoneType"), WsValue(value)); }

protected:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }

private:
    void declareChildren();
};

} // namespace com_pavex_ruv::data_binding
