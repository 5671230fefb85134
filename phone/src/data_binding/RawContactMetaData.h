#pragma once
// The bookkeeping columns of one raw-contact row.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding::contacts {

class RawContactMetaData : public WebServiceObjectBase {
public:
    explicit RawContactMetaData(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~RawContactMetaData() override;

    bool getID(long long& out) const { return getTyped(member("lID"), out); }
    void setID(const long long& value) { setValue(member("lID"), WsValue(value)); }
    bool getContactID(long long& out) const { return getTyped(member("lContactID"), out); }
    void setContactID(const long long& value) { setValue(member("lContactID"), WsValue(value)); }
    bool getAggregationMode(std::string& out) const { return getTyped(member("sAggregationMode"), out); }
    void setAggregationMode(const std::string& value) { setValue(member("sAggregationMode"), WsValue(value)); }
    bool getDeleted(int& out) const { return getTyped(member("iDeleted"), out); }
    void setDeleted(const int& value) { setValue(member("iDeleted"), WsValue(value)); }
    bool getTimesContacted(int& out) const { return getTyped(member("iTimesContacted"), out); }
    void setTimesContacted(const int& value) { setValue(member("iTimesContacted"), WsValue(value)); }
    bool getLastTimeContacted(long long& out) const { return getTyped(member("lLastTimeContacted"), out); }
    void setLastTimeContacted(const long long& value) { setValue(member("lLastTimeContacted"), WsValue(value)); }
    bool getStarred(int& out) const { return getTyped(member("iStarred"), out); }
    void setStarred(const int& value) { setValue(member("iStarred"), WsValue(value)); }
    bool getCustomRingtone(std::string& out) const { return getTyped(member("sCustomRingtone"), out); }
    void setCustomRingtone(const std::string& value) { setValue(member("sCustomRingtone"), WsValue(value)); }
    bool getSendToVoiceMail(int& out) const { return getTyped(member("iSendToVoiceMail"), out); }
    void setSendToVoiceMail(const int& value) { setValue(member("iSendToVoiceMail"), WsValue(value)); }
    bool getAccountName(std::string& out) const { return getTyped(member("sAccountName"), out); }
    void setAccountName(const std::string& value) { setValue(member("sAccountName"), WsValue(value)); }
    bool getAccountType(std::string& out) const { return getTyped(member("sAccountType"), out); }
    void setAccountType(const std::string& value) { setValue(member("sAccountType"), WsValue(value)); }
    bool getSourceID(std::string& out) const { return getTyped(member("sSourceID"), out); }
    void setSourceID(const std::string& value) { setValue(member("sSourceID"), WsValue(value)); }
    bool getVersion(int& out) const { return getTyped(member("iVersion"), out); }
    void setVersion(const int& value) { setValue(member("iVersion"), WsValue(value)); }
    bool getDirty(int& out) const { return getTyped(member("iDirty"), out); }
    void setDirty(const int& value) { setValue(member("iDirty"), WsValue(value)); }
    bool getSync1(std::string& out) const { return getTyped(member("sSync1"), out); }
    void setSync1(const std::string& value) { setValue(member("sSync1"), WsValue(value)); }
    bool getSync2(std::string& out) const { return getTyped(member("sSync2"), out); }
    void setSync2(const std::string& value) { setValue(member("sSync2"), WsValue(value)); }
    bool getSync3(std::string& out) const { return getTyped(member("sSync3"), out); }
    void setSync3(const std::string& value) { setValue(member("sSync3"), WsValue(value)); }
    bool getSync4(std::string& out) const { return getTyped(member("sSync4"), out); }
    void setSync4(const std::string& value) { setValue(member("sSync4"), WsValue(value)); }
    bool getPrimarySortKey(std::string& out) const { return getTyped(member("sPrimarySortKey"), out); }
    void setPrimarySortKey(const std::string& value) { setValue(member("sPrimarySortKey"), WsValue(value)); }
    bool getAlternativeSortKey(std::string& out) const { return getTyped(member("sAlternativeSortKey"), out); }
    void setAlternativeSortKey(const std::string& value) { setValue(member("sAlternativeSortKey"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding::contacts
