#include "data_binding/ZeltoPlatformInfo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

ZeltoPlatformInfo::ZeltoPlatformInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "ZeltoPlatformInfo"));
    setRootName("ZeltoPlatformInfo");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("VeldraVersion"),
        RecordMember::field<std::string>("SoftwareNumber"),
        RecordMember::field<std::string>("PhoneNumber"),
    };
    declareMembers(members);
}

} // namespace com_pavex_ruv::data_binding
