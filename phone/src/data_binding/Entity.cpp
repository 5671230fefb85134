#include "data_binding/Entity.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Entity::Entity(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "Entity"));
    setRootName("Entity");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("_ID"),
        RecordMember::field<long long>("lRawContactId"),
        RecordMember::field<signed char>("iIsPrimary"),
        RecordMember::field<signed char>("iIsSuperPrimary"),
        RecordMember::field<int>("iDataVersion"),
    };
    declareMembers(members);
}

Entity::~Entity() = default;

} // namespace com_pavex_ruv::data_binding::contacts
