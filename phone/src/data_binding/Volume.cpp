#include "data_binding/Volume.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

Volume::Volume(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FileService.Volume"));
    setRootName("FileService.Volume");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("label"),
        RecordMember::field<std::string>("mountPoint"),
        RecordMember::field<std::string>("name"),
        RecordMember::field<std::string>("cid"),
        RecordMember::field<long long>("size"),
        RecordMember::field<std::string>("nVolumeID"),
    };
    declareMembers(members);
}

Volume::~Volume() = default;

} // namespace com_pavex_ruv::data_binding
