#include "data_binding/VolumeEx.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

VolumeEx::VolumeEx(const AbsoluteXmlName& name) : Volume(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FileService.VolumeEx"));
    setRootName("FileService.VolumeEx");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("mounted"), std::make_unique<MetaXmlValueHolder<bool, VolumeEx>>(this, &VolumeEx::getMounted, &VolumeEx::setMounted));
}

VolumeEx::~VolumeEx() = default;

} // namespace com_pavex_ruv::data_binding
