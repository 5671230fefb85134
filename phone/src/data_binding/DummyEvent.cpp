#include "data_binding/DummyEvent.h"

#include "data_binding/RecordMembers.h"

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
    static const RecordMembers members{
        RecordMember::field<std::string>("EventType"),
        RecordMember::field<std::string>("EventBody"),
    };
    declareMembers(members);
}

} // namespace com_pavex_ruv::data_binding
