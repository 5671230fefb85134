#include "data_binding/StructuredName.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

StructuredName::StructuredName(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSStructuredName") : name)
{
    setRootName("PSStructuredName");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sDisplayName"), std::make_unique<MetaXmlValueHolder<std::string, StructuredName>>(this, &StructuredName::getDisplayName, &StructuredName::setDisplayName));
    initialize(member("sGivenName"), std::make_unique<MetaXmlValueHolder<std::string, StructuredName>>(this, &StructuredName::getGivenName, &StructuredName::setGivenName));
    initialize(member("sFamilyName"), std::make_unique<MetaXmlValueHolder<std::string, StructuredName>>(this, &StructuredName::getFamilyName, &StructuredName::setFamilyName));
    initialize(member("sPrefix"), std::make_unique<MetaXmlValueHolder<std::string, StructuredName>>(this, &StructuredName::getPrefix, &StructuredName::setPrefix));
    initialize(member("sMiddleName"), std::make_unique<MetaXmlValueHolder<std::string, StructuredName>>(this, &StructuredName::getMiddleName, &StructuredName::setMiddleName));
    initialize(member("sSuffix"), std::make_unique<MetaXmlValueHolder<std::string, StructuredName>>(this, &StructuredName::getSuffix, &StructuredName::setSuffix));
    initialize(member("sPhoneticGivenName"), std::make_unique<MetaXmlValueHolder<std::string, StructuredName>>(this, &StructuredName::getPhoneticGivenName, &StructuredName::setPhoneticGivenName));
    initialize(member("sPhoneticMiddleName"), std::make_unique<MetaXmlValueHolder<std::string, StructuredName>>(this, &StructuredName::getPhoneticMiddleName, &StructuredName::setPhoneticMiddleName));
    initialize(member("sPhoneticFamilyName"), std::make_unique<MetaXmlValueHolder<std::string, StructuredName>>(this, &StructuredName::getPhoneticFamilyName, &StructuredName::setPhoneticFamilyName));
}

StructuredName::~StructuredName() = default;

} // namespace com_pavex_ruv::data_binding::contacts
