#include "data_binding/AccountInformation.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

AccountInformation::AccountInformation()
    : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "AccountInformation"))
{
    setRootName("AccountInformation");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("accountname"),
        RecordMember::field<std::string>("accounttype"),
    };
    declareMembers(members);
}

AccountInformation::~AccountInformation() = default;

} // namespace com_pavex_ruv::data_binding
