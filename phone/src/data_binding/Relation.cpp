#include "data_binding/Relation.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Relation::Relation(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSRelation") : name)
{
    setRootName("PSRelation");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("sName"),
        RecordMember::field<int>("iType"),
        RecordMember::field<std::string>("sLabel"),
    };
    declareMembers(members);
}

Relation::~Relation() = default;

} // namespace com_pavex_ruv::data_binding::contacts
