#include "data_binding/Organization.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Organization::Organization(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSOrganization") : name)
{
    setRootName("PSOrganization");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sCompany"),
        RecordMember::field<int>("iType"),
        RecordMember::field<std::string>("sLabel"),
        RecordMember::field<std::string>("sTitle"),
        RecordMember::field<std::string>("sDepartment"),
        RecordMember::field<std::string>("sJobDescription"),
        RecordMember::field<std::string>("sSymbol"),
        RecordMember::field<std::string>("sPhoneticName"),
        RecordMember::field<std::string>("sOfficeLocation"),
    };
    declareMembers(members);
}

Organization::~Organization() = default;

} // namespace com_pavex_ruv::data_binding::contacts
