#include "data_binding/MyIDLong.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MyIDLong::MyIDLong(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MyIDLong"));
    setRootName("MyIDLong");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("longValue"),
    };
    declareMembers(members);
}

MyIDLong::~MyIDLong() = default;

} // namespace com_pavex_ruv::data_binding
