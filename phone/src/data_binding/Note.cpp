#include "data_binding/Note.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Note::Note(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSNote") : name)
{
    setRootName("PSNote");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sNote"),
    };
    declareMembers(members);
}

Note::~Note() = default;

} // namespace com_pavex_ruv::data_binding::contacts
