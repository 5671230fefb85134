#include "data_binding/CallLogRecord.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

CallLogRecord::CallLogRecord() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "CallLogRecord"))
{
    declareChildren();
}

CallLogRecord::CallLogRecord(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "CallLogRecord"));
    declareChildren();
}

CallLogRecord::~CallLogRecord() = default;

void CallLogRecord::declareChildren()
{
    setRootName("CallLogRecord");
    setXmlValueHolder(_EmptyXmlValue);
    // Written as empty elements while they hold nothing.
    static const RecordMembers alwaysWritten{
        RecordMember::field<long long>("_ID"),
        RecordMember::field<std::string>("CachedName"),
        RecordMember::field<std::string>("CachedNumberLabel"),
        RecordMember::field<int>("CachedNumberType"),
        RecordMember::field<long long>("Date"),
        RecordMember::field<long long>("DurationInSec"),
        RecordMember::field<bool>("IsRead"),
        RecordMember::field<bool>("IsNew"),
        RecordMember::field<std::string>("Number"),
        RecordMember::field<int>("Type"),
    };
    declareMembers(alwaysWritten);
    markAllSimpleChildrenEmpty();
    static const RecordMembers writtenWhenSet{
        RecordMember::field<std::string>("Name"),
        RecordMember::field<std::string>("CityID"),
        RecordMember::field<std::string>("PhoneType"),
    };
    declareMembers(writtenWhenSet);
}

} // namespace com_pavex_ruv::data_binding
