#include "data_binding/MSQueryStringType.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MSQueryStringType::MSQueryStringType(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSQueryStringType"));
    setRootName("MSQueryStringType");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("stringValue"), std::make_unique<MetaXmlValueHolder<std::string, MSQueryStringType>>(this, &MSQueryStringType::getStringValue, &MSQueryStringType::setStringValue));
}

MSQueryStringType::~MSQueryStringType() = default;

} // namespace com_pavex_ruv::data_binding
