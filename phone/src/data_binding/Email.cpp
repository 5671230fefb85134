#include "data_binding/Email.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Email::Email(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSEmail") : name)
{
    setRootName("PSEmail");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sEmailAddr"),
        RecordMember::field<int>("iEmailType"),
        RecordMember::field<std::string>("sLabel"),
    };
    declareMembers(members);
}

Email::~Email() = default;

} // namespace com_pavex_ruv::data_binding::contacts
