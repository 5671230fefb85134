#include "data_binding/Im.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Im::Im(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSIm") : name)
{
    setRootName("PSIm");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sData"), std::make_unique<MetaXmlValueHolder<std::string, Im>>(this, &Im::getData, &Im::setData));
    initialize(member("iType"), std::make_unique<MetaXmlValueHolder<int, Im>>(this, &Im::getType, &Im::setType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, Im>>(this, &Im::getLabel, &Im::setLabel));
    initialize(member("iProtocol"), std::make_unique<MetaXmlValueHolder<int, Im>>(this, &Im::getProtocol, &Im::setProtocol));
    initialize(member("sCustomProtocol"), std::make_unique<MetaXmlValueHolder<std::string, Im>>(this, &Im::getCustomProtocol, &Im::setCustomProtocol));
}

Im::~Im() = default;

} // namespace com_pavex_ruv::data_binding::contacts
