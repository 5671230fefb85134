#include "data_binding/Relation.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Relation::Relation(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSRelation") : name)
{
    setRootName("PSRelation");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sName"), std::make_unique<MetaXmlValueHolder<std::string, Relation>>(this, &Relation::getSName, &Relation::setSName));
    initialize(member("iType"), std::make_unique<MetaXmlValueHolder<int, Relation>>(this, &Relation::getType, &Relation::setType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, Relation>>(this, &Relation::getLabel, &Relation::setLabel));
}

Relation::~Relation() = default;

} // namespace com_pavex_ruv::data_binding::contacts
