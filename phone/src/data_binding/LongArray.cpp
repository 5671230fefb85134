#include "data_binding/LongArray.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

#include <boost/pointer_cast.hpp>

namespace com_pavex_ruv::data_binding {

LongArray::LongArray() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "LongArray"))
{
    declareChildren();
}

LongArray::LongArray(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "LongArray"));
    declareChildren();
}

LongArray::~LongArray() = default;

void LongArray::declareChildren()
{
    setRootName("LongArray");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::children("Values", "long", makeFactory<SimpleRootObject<long long>>()),
    };
    declareMembers(members);
}

void LongArray::getValues(Values& out) const
{
    out.clear();
    const WebServiceObjectListPtr items = getCollectionChildValue(member("Values"));
    if (!items)
        return;
    out.reserve(items->size());
    for (const WebServiceObjectPtr& item : *items)
        out.push_back(boost::static_pointer_cast<SimpleRootObject<long long>>(item));
}

void LongArray::setValues(const Values& values)
{
    setValue(member("Values"), WebServiceObjectList(values.begin(), values.end()));
}

} // namespace com_pavex_ruv::data_binding
