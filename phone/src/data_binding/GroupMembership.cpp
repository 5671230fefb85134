#include "data_binding/GroupMembership.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

GroupMembership::GroupMembership(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSGroupMembership") : name)
{
    setRootName("PSGroupMembership");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("lGroupRowID"),
        RecordMember::field<std::string>("sGroupSourceID"),
    };
    declareMembers(members);
}

GroupMembership::~GroupMembership() = default;

} // namespace com_pavex_ruv::data_binding::contacts
