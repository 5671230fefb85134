#include "data_binding/Event.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Event::Event(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSEvent") : name)
{
    setRootName("PSEvent");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sStartDate"),
        RecordMember::field<int>("iType"),
        RecordMember::field<std::string>("sLabel"),
    };
    declareMembers(members);
}

Event::~Event() = default;

} // namespace com_pavex_ruv::data_binding::contacts
