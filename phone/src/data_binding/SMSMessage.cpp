#include "data_binding/SMSMessage.h"

#include "data_binding/RecordMembers.h"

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
    static const RecordMembers members{
        RecordMember::field<long long>("_ID"),
        RecordMember::field<long long>("Thread_id"),
        RecordMember::field<int>("Toa"),
        RecordMember::field<std::string>("Address"),
        RecordMember::field<long long>("Persion"),
        RecordMember::field<long long>("Date"),
        RecordMember::field<long long>("Date_sent"),
        RecordMember::field<int>("Protocol"),
        RecordMember::field<bool>("Read"),
        RecordMember::field<int>("Status"),
        RecordMember::field<int>("Type"),
        RecordMember::field<bool>("Reply_path_present"),
        RecordMember::field<std::string>("Subject"),
        RecordMember::field<std::string>("Body"),
        RecordMember::field<int>("Sc_toa"),
        RecordMember::field<long long>("Report_date"),
        RecordMember::field<std::string>("Service_center"),
        RecordMember::field<bool>("Locked"),
        RecordMember::field<std::string>("Index_on_sim"),
        RecordMember::field<std::string>("Callback_number"),
        RecordMember::field<int>("Priority"),
        RecordMember::field<int>("Zelto_category"),
        RecordMember::field<long long>("Cs_timestamp"),
        RecordMember::field<std::string>("Cs_id"),
        RecordMember::field<long long>("Cs_synced"),
        RecordMember::field<int>("Error_code"),
        RecordMember::field<bool>("Seen"),
        RecordMember::field<bool>("Is_cdma_format"),
        RecordMember::field<bool>("Is_evdo"),
        RecordMember::field<int>("C_type"),
        RecordMember::field<int>("Exp"),
        RecordMember::field<int>("Gid"),
        RecordMember::field<int>("Extra"),
        RecordMember::field<long long>("Date2"),
        RecordMember::field<int>("Sim_slot"),
        RecordMember::field<long long>("Contact_id"),
    };
    declareMembers(members);
}

} // namespace com_pavex_ruv::data_binding
