#include "data_binding/BatteryStatus.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

BatteryStatus::BatteryStatus(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "BatteryStatus"));
    setRootName("BatteryStatus");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("level"),
        RecordMember::field<std::string>("status"),
        RecordMember::field<std::string>("plugType"),
        RecordMember::field<long long>("age"),
    };
    declareMembers(members);
}

} // namespace com_pavex_ruv::data_binding
