#include "data_binding/Website.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Website::Website(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSWebsite") : name)
{
    setRootName("PSWebsite");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sUrl"), std::make_unique<MetaXmlValueHolder<std::string, Website>>(this, &Website::getUrl, &Website::setUrl));
    initialize(member("iType"), std::make_unique<MetaXmlValueHolder<int, Website>>(this, &Website::getType, &Website::setType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, Website>>(this, &Website::getLabel, &Website::setLabel));
}

Website::~Website() = default;

} // namespace com_pavex_ruv::data_binding::contacts
