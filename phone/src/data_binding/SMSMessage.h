#pragma once
// One text message as the message service exchanges it: up to 36 optional
// fields, written in declaration order and only when set. The person column
// travels as "Persion".
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class SMSMessage : public WebServiceObjectBase {
public:
    SMSMessage();
    explicit SMSMessage(const AbsoluteXmlName& name);
    ~SMSMessage() override;

    bool get_ID(long long& out) const { return getTyped(member("_ID"), out); }
    void set_ID(const long long& value) { setValue(member("_ID"), WsValue(value)); }
    bool getThread_id(long long& out) const { return getTyped(member("Thread_id"), out); }
    void setThread_id(const long long& value) { setValue(member("Thread_id"), WsValue(value)); }
    bool getToa(int& out) const { return getTyped(member("Toa"), out); }
    void setToa(const int& value) { setValue(member("Toa"), WsValue(value)); }
    bool getAddress(std::string& out) const { return getTyped(member("Address"), out); }
    void setAddress(const std::string& value) { setValue(member("Address"), WsValue(value)); }
    bool getPersion(long long& out) const { return getTyped(member("Persion"), out); }
    void setPersion(const long long& value) { setValue(member("Persion"), WsValue(value)); }
    bool getDate(long long& out) const { return getTyped(member("Date"), out); }
    void setDate(const long long& value) { setValue(member("Date"), WsValue(value)); }
    bool getDate_sent(long long& out) const { return getTyped(member("Date_sent"), out); }
    void setDate_sent(const long long& value) { setValue(member("Date_sent"), WsValue(value)); }
    bool getProtocol(int& out) const { return getTyped(member("Protocol"), out); }
    void setProtocol(const int& value) { setValue(member("Protocol"), WsValue(value)); }
    bool getRead(bool& out) const { return getTyped(member("Read"), out); }
    void setRead(const bool& value) { setValue(member("Read"), WsValue(value)); }
    bool getStatus(int& out) const { return getTyped(member("Status"), out); }
    void setStatus(const int& value) { setValue(member("Status"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("Type"), out); }
    void setType(const int& value) { setValue(member("Type"), WsValue(value)); }
    bool getReply_path_present(bool& out) const { return getTyped(member("Reply_path_present"), out); }
    void setReply_path_present(const bool& value) { setValue(member("Reply_path_present"), WsValue(value)); }
    bool getSubject(std::string& out) const { return getTyped(member("Subject"), out); }
    void setSubject(const std::string& value) { setValue(member("Subject"), WsValue(value)); }
    bool getBody(std::string& out) const { return getTyped(member("Body"), out); }
    void setBody(const std::string& value) { setValue(member("Body"), WsValue(value)); }
    bool getSc_toa(int& out) const { return getTyped(member("Sc_toa"), out); }
    void setSc_toa(const int& value) { setValue(member("Sc_toa"), WsValue(value)); }
    bool getReport_date(long long& out) const { return getTyped(member("Report_date"), out); }
    void setReport_date(const long long& value) { setValue(member("Report_date"), WsValue(value)); }
    bool getService_center(std::string& out) const { return getTyped(member("Service_center"), out); }
    void setService_center(const std::string& value) { setValue(member("Service_center"), WsValue(value)); }
    bool getLocked(bool& out) const { return getTyped(member("Locked"), out); }
    void setLocked(const bool& value) { setValue(member("Locked"), WsValue(value)); }
    bool getIndex_on_sim(std::string& out) const { return getTyped(member("Index_on_sim"), out); }
    void setIndex_on_sim(const std::string& value) { setValue(member("Index_on_sim"), WsValue(value)); }
    bool getCallback_number(std::string& out) const { return getTyped(member("Callback_number"), out); }
    void setCallback_number(const std::string& value) { setValue(member("Callback_number"), WsValue(value)); }
    bool getPriority(int& out) const { return getTyped(member("Priority"), out); }
    void setPriority(const int& value) { setValue(member("Priority"), WsValue(value)); }
    bool getZelto_category(int& out) const { return getTyped(member("Zelto_category"), out); }
    void setZelto_category(const int& value) { setValue(member("Zelto_category"), WsValue(value)); }
    bool getCs_timestamp(long long& out) const { return getTyped(member("Cs_timestamp"), out); }
    void setCs_timestamp(const long long& value) { setValue(member("Cs_timestamp"), WsValue(value)); }
    bool getCs_id(std::string& out) const { return getTyped(member("Cs_id"), out); }
    void setCs_id(const std::string& value) { setValue(member("Cs_id"), WsValue(value)); }
    bool getCs_synced(long long& out) const { return getTyped(member("Cs_synced"), out); }
    void setCs_synced(const long long& value) { setValue(member("Cs_synced"), WsValue(value)); }
    bool getError_code(int& out) const { return getTyped(member("Error_code"), out); }
    void setError_code(const int& value) { setValue(member("Error_code"), WsValue(value)); }
    bool getSeen(bool& out) const { return getTyped(member("Seen"), out); }
    void setSeen(const bool& value) { setValue(member("Seen"), WsValue(value)); }
    bool getIs_cdma_format(bool& out) const { return getTyped(member("Is_cdma_format"), out); }
    void setIs_cdma_format(const bool& value) { setValue(member("Is_cdma_format"), WsValue(value)); }
    bool getIs_evdo(bool& out) const { return getTyped(member("Is_evdo"), out); }
    void setIs_evdo(const bool& value) { setValue(member("Is_evdo"), WsValue(value)); }
    bool getC_type(int& out) const { return getTyped(member("C_type"), out); }
    void setC_type(const int& value) { setValue(member("C_type"), WsValue(value)); }
    bool getExp(int& out) const { return getTyped(member("Exp"), out); }
    void setExp(const int& value) { setValue(member("Exp"), WsValue(value)); }
    bool getGid(int& out) const { return getTyped(member("Gid"), out); }
    void setGid(const int& value) { setValue(member("Gid"), WsValue(value)); }
    bool getExtra(int& out) const { return getTyped(member("Extra"), out); }
    void setExtra(const int& value) { setValue(member("Extra"), WsValue(value)); }
    bool getDate2(long long& out) const { return getTyped(member("Date2"), out); }
    void setDate2(const long long& value) { setValue(member("Date2"), WsValue(value)); }
    bool getSim_slot(int& out) const { return getTyped(member("Sim_slot"), out); }
    void setSim_slot(const int& value) { setValue(member("Sim_slot"), WsValue(value)); }
    bool getContact_id(long long& out) const { return getTyped(member("Contact_id"), out); }
    void setContact_id(const long long& value) { setValue(member("Contact_id"), WsValue(value)); }

protected:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }

private:
    void declareChildren();
};

} // namespace com_pavex_ruv::data_binding
