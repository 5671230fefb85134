#include "data_binding/MediaFileInfo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MediaFileInfo::MediaFileInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSMediaFileInfo"));
    setRootName("MSMediaFileInfo");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("id"),
        RecordMember::field<std::string>("mimeType"),
    };
    declareMembers(members);
}

MediaFileInfo::~MediaFileInfo() = default;

} // namespace com_pavex_ruv::data_binding
