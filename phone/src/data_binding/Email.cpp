#include "data_binding/Email.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Email::Email(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSEmail") : name)
{
    setRootName("PSEmail");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sEmailAddr"), std::make_unique<MetaXmlValueHolder<std::string, Email>>(this, &Email::getEmailAddr, &Email::setEmailAddr));
    initialize(member("iEmailType"), std::make_unique<MetaXmlValueHolder<int, Email>>(this, &Email::getEmailType, &Email::setEmailType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, Email>>(this, &Email::getLabel, &Email::setLabel));
}

Email::~Email() = default;

} // namespace com_pavex_ruv::data_binding::contacts
