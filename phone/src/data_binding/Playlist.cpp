#include "data_binding/Playlist.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

Playlist::Playlist(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSPlaylist"));
    setRootName("MSPlaylist");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("id"),
        RecordMember::field<long long>("lastModifiedTime"),
        RecordMember::field<long long>("creationTime"),
        RecordMember::field<std::string>("name"),
        RecordMember::field<std::string>("data"),
    };
    declareMembers(members);
}

Playlist::~Playlist() = default;

} // namespace com_pavex_ruv::data_binding
