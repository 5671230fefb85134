#include "data_binding/MediaFile.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MediaFile::MediaFile(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSMediaFile"));
    setRootName("MSMediaFile");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("_id"),
        RecordMember::field<int>("media_type"),
        RecordMember::field<long long>("parent"),
        RecordMember::field<long long>("date_added"),
        RecordMember::field<long long>("date_modified"),
        RecordMember::field<std::string>("_display_name"),
        RecordMember::field<std::string>("mime_type"),
        RecordMember::field<long long>("_size"),
        RecordMember::field<std::string>("title"),
        RecordMember::field<std::string>("_data"),
    };
    declareMembers(members);
}

MediaFile::~MediaFile() = default;

} // namespace com_pavex_ruv::data_binding
