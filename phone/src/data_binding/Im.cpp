#include "data_binding/Im.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Im::Im(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSIm") : name)
{
    setRootName("PSIm");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sData"),
        RecordMember::field<int>("iType"),
        RecordMember::field<std::string>("sLabel"),
        RecordMember::field<int>("iProtocol"),
        RecordMember::field<std::string>("sCustomProtocol"),
    };
    declareMembers(members);
}

Im::~Im() = default;

} // namespace com_pavex_ruv::data_binding::contacts
