#include "data_binding/StructuredPostal.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

StructuredPostal::StructuredPostal(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSStructuredPostal") : name)
{
    setRootName("PSStructuredPostal");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sFormattedAddress"),
        RecordMember::field<int>("iType"),
        RecordMember::field<std::string>("sLabel"),
        RecordMember::field<std::string>("sStreet"),
        RecordMember::field<std::string>("sPoBox"),
        RecordMember::field<std::string>("sNeighborhood"),
        RecordMember::field<std::string>("sCity"),
        RecordMember::field<std::string>("sRegion"),
        RecordMember::field<std::string>("sPostCode"),
        RecordMember::field<std::string>("sCountry"),
    };
    declareMembers(members);
}

StructuredPostal::~StructuredPostal() = default;

} // namespace com_pavex_ruv::data_binding::contacts
