#include "data_binding/StructuredPostal.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

StructuredPostal::StructuredPostal(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSStructuredPostal") : name)
{
    setRootName("PSStructuredPostal");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sFormattedAddress"), std::make_unique<MetaXmlValueHolder<std::string, StructuredPostal>>(this, &StructuredPostal::getFormattedAddress, &StructuredPostal::setFormattedAddress));
    initialize(member("iType"), std::make_unique<MetaXmlValueHolder<int, StructuredPostal>>(this, &StructuredPostal::getType, &StructuredPostal::setType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, StructuredPostal>>(this, &StructuredPostal::getLabel, &StructuredPostal::setLabel));
    initialize(member("sStreet"), std::make_unique<MetaXmlValueHolder<std::string, StructuredPostal>>(this, &StructuredPostal::getStreet, &StructuredPostal::setStreet));
    initialize(member("sPoBox"), std::make_unique<MetaXmlValueHolder<std::string, StructuredPostal>>(this, &StructuredPostal::getPoBox, &StructuredPostal::setPoBox));
    initialize(member("sNeighborhood"), std::make_unique<MetaXmlValueHolder<std::string, StructuredPostal>>(this, &StructuredPostal::getNeighborhood, &StructuredPostal::setNeighborhood));
    initialize(member("sCity"), std::make_unique<MetaXmlValueHolder<std::string, StructuredPostal>>(this, &StructuredPostal::getCity, &StructuredPostal::setCity));
    initialize(member("sRegion"), std::make_unique<MetaXmlValueHolder<std::string, StructuredPostal>>(this, &StructuredPostal::getRegion, &StructuredPostal::setRegion));
    initialize(member("sPostCode"), std::make_unique<MetaXmlValueHolder<std::string, StructuredPostal>>(this, &StructuredPostal::getPostCode, &StructuredPostal::setPostCode));
    initialize(member("sCountry"), std::make_unique<MetaXmlValueHolder<std::string, StructuredPostal>>(this, &StructuredPostal::getCountry, &StructuredPostal::setCountry));
}

StructuredPostal::~StructuredPostal() = default;

} // namespace com_pavex_ruv::data_binding::contacts
