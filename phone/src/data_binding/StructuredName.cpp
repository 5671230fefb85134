#include "data_binding/StructuredName.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

StructuredName::StructuredName(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSStructuredName") : name)
{
    setRootName("PSStructuredName");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sDisplayName"),
        RecordMember::field<std::string>("sGivenName"),
        RecordMember::field<std::string>("sFamilyName"),
        RecordMember::field<std::string>("sPrefix"),
        RecordMember::field<std::string>("sMiddleName"),
        RecordMember::field<std::string>("sSuffix"),
        RecordMember::field<std::string>("sPhoneticGivenName"),
        RecordMember::field<std::string>("sPhoneticMiddleName"),
        RecordMember::field<std::string>("sPhoneticFamilyName"),
    };
    declareMembers(members);
}

StructuredName::~StructuredName() = default;

} // namespace com_pavex_ruv::data_binding::contacts
