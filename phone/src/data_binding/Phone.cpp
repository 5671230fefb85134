#include "data_binding/Phone.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Phone::Phone(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSPhone") : name)
{
    setRootName("PSPhone");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sNumber"), std::make_unique<MetaXmlValueHolder<std::string, Phone>>(this, &Phone::getNumber, &Phone::setNumber));
    initialize(member("iType"), std::make_unique<MetaXmlValueHolder<int, Phone>>(this, &Phone::getType, &Phone::setType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, Phone>>(this, &Phone::getLabel, &Phone::setLabel));
}

Phone::~Phone() = default;

} // namespace com_pavex_ruv::data_binding::contacts
