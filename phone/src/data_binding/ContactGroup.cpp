#include "data_binding/ContactGroup.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

ContactGroup::ContactGroup(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSContactGroup"));
    setRootName("PSContactGroup");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("lID"), std::make_unique<MetaXmlValueHolder<long long, ContactGroup>>(this, &ContactGroup::getID, &ContactGroup::setID));
    initialize(member("sTitle"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getTitle, &ContactGroup::setTitle));
    initialize(member("sNotes"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getNotes, &ContactGroup::setNotes));
    initialize(member("sSystemID"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getSystemID, &ContactGroup::setSystemID));
    initialize(member("iGroupVisible"), std::make_unique<MetaXmlValueHolder<int, ContactGroup>>(this, &ContactGroup::getGroupVisible, &ContactGroup::setGroupVisible));
    initialize(member("iDeleted"), std::make_unique<MetaXmlValueHolder<int, ContactGroup>>(this, &ContactGroup::getDeleted, &ContactGroup::setDeleted));
    initialize(member("iShouldSync"), std::make_unique<MetaXmlValueHolder<int, ContactGroup>>(this, &ContactGroup::getShouldSync, &ContactGroup::setShouldSync));
    initialize(member("sVersion"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getVersion, &ContactGroup::setVersion));
    initialize(member("sSync1"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getSync1, &ContactGroup::setSync1));
    initialize(member("sSync2"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getSync2, &ContactGroup::setSync2));
    initialize(member("sSync3"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getSync3, &ContactGroup::setSync3));
    initialize(member("sSync4"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getSync4, &ContactGroup::setSync4));
    initialize(member("CGAccountName"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getCGAccountName, &ContactGroup::setCGAccountName));
    initialize(member("CGAccountType"), std::make_unique<MetaXmlValueHolder<std::string, ContactGroup>>(this, &ContactGroup::getCGAccountType, &ContactGroup::setCGAccountType));
}

ContactGroup::~ContactGroup() = default;

} // namespace com_pavex_ruv::data_binding::contacts
