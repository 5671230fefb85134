#include "data_binding/Photo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

Photo::Photo(const AbsoluteXmlName& name)
    : Entity(name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSPhoto") : name)
{
    setRootName("PSPhoto");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("bytePhoto"), std::make_unique<MetaXmlValueHolder<ByteVectorPtr, Photo>>(this, &Photo::getBytePhoto, &Photo::setBytePhoto));
}

Photo::~Photo() = default;

} // namespace com_pavex_ruv::data_binding::contacts
