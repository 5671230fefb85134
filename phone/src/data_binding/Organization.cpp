#include "data_binding/Organization.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Organization::Organization(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSOrganization") : name)
{
    setRootName("PSOrganization");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sCompany"), std::make_unique<MetaXmlValueHolder<std::string, Organization>>(this, &Organization::getCompany, &Organization::setCompany));
    initialize(member("iType"), std::make_unique<MetaXmlValueHolder<int, Organization>>(this, &Organization::getType, &Organization::setType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, Organization>>(this, &Organization::getLabel, &Organization::setLabel));
    initialize(member("sTitle"), std::make_unique<MetaXmlValueHolder<std::string, Organization>>(this, &Organization::getTitle, &Organization::setTitle));
    initialize(member("sDepartment"), std::make_unique<MetaXmlValueHolder<std::string, Organization>>(this, &Organization::getDepartment, &Organization::setDepartment));
    initialize(member("sJobDescription"), std::make_unique<MetaXmlValueHolder<std::string, Organization>>(this, &Organization::getJobDescription, &Organization::setJobDescription));
    initialize(member("sSymbol"), std::make_unique<MetaXmlValueHolder<std::string, Organization>>(this, &Organization::getSymbol, &Organization::setSymbol));
    initialize(member("sPhoneticName"), std::make_unique<MetaXmlValueHolder<std::string, Organization>>(this, &Organization::getPhoneticName, &Organization::setPhoneticName));
    initialize(member("sOfficeLocation"), std::make_unique<MetaXmlValueHolder<std::string, Organization>>(this, &Organization::getOfficeLocation, &Organization::setOfficeLocation));
}

Organization::~Organization() = default;

} // namespace com_pavex_ruv::data_binding::contacts
