#include "data_binding/Note.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Note::Note(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSNote") : name)
{
    setRootName("PSNote");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("sNote"), std::make_unique<MetaXmlValueHolder<std::string, Note>>(this, &Note::getNote, &Note::setNote));
}

Note::~Note() = default;

} // namespace com_pavex_ruv::data_binding::contacts
