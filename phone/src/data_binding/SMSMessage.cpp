#include "data_binding/SMSMessage.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

SMSMessage::SMSMessage() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "SMSMessage"))
{
    declareChildren();
}

SMSMessage::SMSMessage(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "SMSMessage"));
    declareChildren();
}

SMSMessage::~SMSMessage() = default;

void SMSMessage::declareChildren()
{
    setRootName("SMSMessage");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("_ID"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::get_ID, &SMSMessage::set_ID));
    initialize(member("Thread_id"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::getThread_id, &SMSMessage::setThread_id));
    initialize(member("Toa"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getToa, &SMSMessage::setToa));
    initialize(member("Address"), std::make_unique<MetaXmlValueHolder<std::string, SMSMessage>>(this, &SMSMessage::getAddress, &SMSMessage::setAddress));
    initialize(member("Persion"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::getPersion, &SMSMessage::setPersion));
    initialize(member("Date"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::getDate, &SMSMessage::setDate));
    initialize(member("Date_sent"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::getDate_sent, &SMSMessage::setDate_sent));
    initialize(member("Protocol"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getProtocol, &SMSMessage::setProtocol));
    initialize(member("Read"), std::make_unique<MetaXmlValueHolder<bool, SMSMessage>>(this, &SMSMessage::getRead, &SMSMessage::setRead));
    initialize(member("Status"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getStatus, &SMSMessage::setStatus));
    initialize(member("Type"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getType, &SMSMessage::setType));
    initialize(member("Reply_path_present"), std::make_unique<MetaXmlValueHolder<bool, SMSMessage>>(this, &SMSMessage::getReply_path_present, &SMSMessage::setReply_path_present));
    initialize(member("Subject"), std::make_unique<MetaXmlValueHolder<std::string, SMSMessage>>(this, &SMSMessage::getSubject, &SMSMessage::setSubject));
    initialize(member("Body"), std::make_unique<MetaXmlValueHolder<std::string, SMSMessage>>(this, &SMSMessage::getBody, &SMSMessage::setBody));
    initialize(member("Sc_toa"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getSc_toa, &SMSMessage::setSc_toa));
    initialize(member("Report_date"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::getReport_date, &SMSMessage::setReport_date));
    initialize(member("Service_center"), std::make_unique<MetaXmlValueHolder<std::string, SMSMessage>>(this, &SMSMessage::getService_center, &SMSMessage::setService_center));
    initialize(member("Locked"), std::make_unique<MetaXmlValueHolder<bool, SMSMessage>>(this, &SMSMessage::getLocked, &SMSMessage::setLocked));
    initialize(member("Index_on_sim"), std::make_unique<MetaXmlValueHolder<std::string, SMSMessage>>(this, &SMSMessage::getIndex_on_sim, &SMSMessage::setIndex_on_sim));
    initialize(member("Callback_number"), std::make_unique<MetaXmlValueHolder<std::string, SMSMessage>>(this, &SMSMessage::getCallback_number, &SMSMessage::setCallback_number));
    initialize(member("Priority"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getPriority, &SMSMessage::setPriority));
    initialize(member("Zelto_category"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getZelto_category, &SMSMessage::setZelto_category));
    initialize(member("Cs_timestamp"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::getCs_timestamp, &SMSMessage::setCs_timestamp));
    initialize(member("Cs_id"), std::make_unique<MetaXmlValueHolder<std::string, SMSMessage>>(this, &SMSMessage::getCs_id, &SMSMessage::setCs_id));
    initialize(member("Cs_synced"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::getCs_synced, &SMSMessage::setCs_synced));
    initialize(member("Error_code"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getError_code, &SMSMessage::setError_code));
    initialize(member("Seen"), std::make_unique<MetaXmlValueHolder<bool, SMSMessage>>(this, &SMSMessage::getSeen, &SMSMessage::setSeen));
    initialize(member("Is_cdma_format"), std::make_unique<MetaXmlValueHolder<bool, SMSMessage>>(this, &SMSMessage::getIs_cdma_format, &SMSMessage::setIs_cdma_format));
    initialize(member("Is_evdo"), std::make_unique<MetaXmlValueHolder<bool, SMSMessage>>(this, &SMSMessage::getIs_evdo, &SMSMessage::setIs_evdo));
    initialize(member("C_type"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getC_type, &SMSMessage::setC_type));
    initialize(member("Exp"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getExp, &SMSMessage::setExp));
    initialize(member("Gid"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getGid, &SMSMessage::setGid));
    initialize(member("Extra"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getExtra, &SMSMessage::setExtra));
    initialize(member("Date2"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::getDate2, &SMSMessage::setDate2));
    initialize(member("Sim_slot"), std::make_unique<MetaXmlValueHolder<int, SMSMessage>>(this, &SMSMessage::getSim_slot, &SMSMessage::setSim_slot));
    initialize(member("Contact_id"), std::make_unique<MetaXmlValueHolder<long long, SMSMessage>>(this, &SMSMessage::getContact_id, &SMSMessage::setContact_id));
}

} // namespace com_pavex_ruv::data_binding
