#include "data_binding/Nickname.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Nickname::Nickname(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSNickname") : name)
{
    setRootName("PSNickname");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sName"),
        RecordMember::field<int>("iType"),
        RecordMember::field<std::string>("sLabel"),
    };
    declareMembers(members);
}

Nickname::~Nickname() = default;

} // namespace com_pavex_ruv::data_binding::contacts
