#include "data_binding/GroupMembership.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

GroupMembership::GroupMembership(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSGroupMembership") : name)
{
    setRootName("PSGroupMembership");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("lGroupRowID"), std::make_unique<MetaXmlValueHolder<long long, GroupMembership>>(this, &GroupMembership::getGroupRowID, &GroupMembership::setGroupRowID));
    initialize(member("sGroupSourceID"), std::make_unique<MetaXmlValueHolder<std::string, GroupMembership>>(this, &GroupMembership::getGroupSourceID, &GroupMembership::setGroupSourceID));
}

GroupMembership::~GroupMembership() = default;

} // namespace com_pavex_ruv::data_binding::contacts
