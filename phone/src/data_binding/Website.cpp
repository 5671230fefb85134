#include "data_binding/Website.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Website::Website(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSWebsite") : name)
{
    setRootName("PSWebsite");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sUrl"),
        RecordMember::field<int>("iType"),
        RecordMember::field<std::string>("sLabel"),
    };
    declareMembers(members);
}

Website::~Website() = default;

} // namespace com_pavex_ruv::data_binding::contacts
