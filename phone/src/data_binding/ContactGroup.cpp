#include "data_binding/ContactGroup.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

ContactGroup::ContactGroup(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSContactGroup"));
    setRootName("PSContactGroup");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("lID"),
        RecordMember::field<std::string>("sTitle"),
        RecordMember::field<std::string>("sNotes"),
        RecordMember::field<std::string>("sSystemID"),
        RecordMember::field<int>("iGroupVisible"),
        RecordMember::field<int>("iDeleted"),
        RecordMember::field<int>("iShouldSync"),
        RecordMember::field<std::string>("sVersion"),
        RecordMember::field<std::string>("sSync1"),
        RecordMember::field<std::string>("sSync2"),
        RecordMember::field<std::string>("sSync3"),
        RecordMember::field<std::string>("sSync4"),
        RecordMember::field<std::string>("CGAccountName"),
        RecordMember::field<std::string>("CGAccountType"),
    };
    declareMembers(members);
}

ContactGroup::~ContactGroup() = default;

} // namespace com_pavex_ruv::data_binding::contacts
