#include "data_binding/Event.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Event::Event(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSEvent") : name)
{
    setRootName("PSEvent");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sStartDate"), std::make_unique<MetaXmlValueHolder<std::string, Event>>(this, &Event::getStartDate, &Event::setStartDate));
    initialize(member("iType"), std::make_unique<MetaXmlValueHolder<int, Event>>(this, &Event::getType, &Event::setType));
    initialize(member("sLabel"), std::make_unique<MetaXmlValueHolder<std::string, Event>>(this, &Event::getLabel, &Event::setLabel));
}

Event::~Event() = default;

} // namespace com_pavex_ruv::data_binding::contacts
