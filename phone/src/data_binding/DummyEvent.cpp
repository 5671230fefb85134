#include "data_binding/DummyEvent.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

DummyEvent::DummyEvent(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "DummyEvent"));
    setRootName("DummyEvent");
    setXmlValueHolder(_EmptyXmlValue);
    initMembers();
}

void DummyEvent::initMembers()
{
    using Text = MetaXmlValueHolder<std::string, DummyEvent>;
    initialize(member("EventType"), std::make_unique<Text>(this, &DummyEvent::getEventType, &DummyEvent::setEventType));
    initialize(member("EventBody"), std::make_unique<Text>(this, &DummyEvent::getEventBody, &DummyEvent::setEventBody));
}

} // namespace com_pavex_ruv::data_binding
