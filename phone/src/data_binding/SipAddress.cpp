#include "data_binding/SipAddress.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

SipAddress::SipAddress(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSSipAddress") : name)
{
    setRootName("PSSipAddress");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sIpAddress"), std::make_unique<MetaXmlValueHolder<std::string, SipAddress>>(this, &SipAddress::getIpAddress, &SipAddress::setIpAddress));
    initialize(member("iType"), std::make_unique<MetaXmlValueHolder<int, SipAddress>>(this, &SipAddress::getType, &SipAddress::setType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, SipAddress>>(this, &SipAddress::getLabel, &SipAddress::setLabel));
}

SipAddress::~SipAddress() = default;

} // namespace com_pavex_ruv::data_binding::contacts
