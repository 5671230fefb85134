#include "data_binding/SipAddress.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

SipAddress::SipAddress(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSSipAddress") : name)
{
    setRootName("PSSipAddress");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sIpAddress"),
        RecordMember::field<int>("iType"),
        RecordMember::field<std::string>("sLabel"),
    };
    declareMembers(members);
}

SipAddress::~SipAddress() = default;

} // namespace com_pavex_ruv::data_binding::contacts
