#include "data_binding/Photo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Photo::Photo(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSPhoto") : name)
{
    setRootName("PSPhoto");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<ByteVectorPtr>("bytePhoto"),
    };
    declareMembers(members);
}

Photo::~Photo() = default;

} // namespace com_pavex_ruv::data_binding::contacts
