#include "data_binding/DeviceStatus.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

DeviceStatus::DeviceStatus(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "DeviceStatus"));
    setRootName("DeviceStatus");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<bool>("sdCardMounted"),
        RecordMember::field<std::string>("uuid"),
    };
    declareMembers(members);
    markAllSimpleChildrenEmpty();
}

} // namespace com_pavex_ruv::data_binding
