#include "data_binding/VolumeEx.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

VolumeEx::VolumeEx(const AbsoluteXmlName& name) : Volume(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FileService.VolumeEx"));
    setRootName("FileService.VolumeEx");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<bool>("mounted"),
    };
    declareMembers(members);
}

VolumeEx::~VolumeEx() = default;

} // namespace com_pavex_ruv::data_binding
