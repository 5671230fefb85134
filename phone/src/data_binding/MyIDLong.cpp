#include "data_binding/MyIDLong.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MyIDLong::MyIDLong(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MyIDLong"));
    setRootName("MyIDLong");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("longValue"), std::make_unique<MetaXmlValueHolder<long long, MyIDLong>>(this, &MyIDLong::getLongValue, &MyIDLong::setLongValue));
}

MyIDLong::~MyIDLong() = default;

} // namespace com_pavex_ruv::data_binding
