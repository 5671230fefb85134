#include "data_binding/Entity.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Entity::Entity(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "Entity"));
    setRootName("Entity");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("_ID"), std::make_unique<MetaXmlValueHolder<long long, Entity>>(this, &Entity::getID, &Entity::setID));
    initialize(member("lRawContactId"), std::make_unique<MetaXmlValueHolder<long long, Entity>>(this, &Entity::getRawContactId, &Entity::setRawContactId));
    initialize(member("iIsPrimary"), std::make_unique<MetaXmlValueHolder<signed char, Entity>>(this, &Entity::getIsPrimary, &Entity::setIsPrimary));
    initialize(member("iIsSuperPrimary"), std::make_unique<MetaXmlValueHolder<signed char, Entity>>(this, &Entity::getIsSuperPrimary, &Entity::setIsSuperPrimary));
    initialize(member("iDataVersion"), std::make_unique<MetaXmlValueHolder<int, Entity>>(this, &Entity::getDataVersion, &Entity::setDataVersion));
}

Entity::~Entity() = default;

} // namespace com_pavex_ruv::data_binding::contacts
