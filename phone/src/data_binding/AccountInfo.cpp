#include "data_binding/AccountInfo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

AccountInfo::AccountInfo() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "Item"))
{
    setRootName("Item");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("accountName"),
        RecordMember::field<std::string>("accountType"),
    };
    declareMembers(members);
}

AccountInfo::~AccountInfo() = default;

} // namespace com_pavex_ruv::data_binding
