#include "data_binding/Nickname.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Nickname::Nickname(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSNickname") : name)
{
    setRootName("PSNickname");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sName"), std::make_unique<MetaXmlValueHolder<std::string, Nickname>>(this, &Nickname::getSName, &Nickname::setSName));
    initialize(member("iType"), std::make_unique<MetaXmlValueHolder<int, Nickname>>(this, &Nickname::getType, &Nickname::setType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, Nickname>>(this, &Nickname::getLabel, &Nickname::setLabel));
}

Nickname::~Nickname() = default;

} // namespace com_pavex_ruv::data_binding::contacts
