#include "data_binding/MSQueryStringType.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MSQueryStringType::MSQueryStringType(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSQueryStringType"));
    setRootName("MSQueryStringType");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("stringValue"),
    };
    declareMembers(members);
}

MSQueryStringType::~MSQueryStringType() = default;

} // namespace com_pavex_ruv::data_binding
