#include "data_binding/Playlist.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

Playlist::Playlist(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSPlaylist"));
    setRootName("MSPlaylist");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("id"), std::make_unique<MetaXmlValueHolder<long long, Playlist>>(this, &Playlist::getId, &Playlist::setId));
    initialize(member("lastModifiedTime"), std::make_unique<MetaXmlValueHolder<long long, Playlist>>(this, &Playlist::getLastModifiedTime, &Playlist::setLastModifiedTime));
    initialize(member("creationTime"), std::make_unique<MetaXmlValueHolder<long long, Playlist>>(this, &Playlist::getCreationTime, &Playlist::setCreationTime));
    initialize(member("name"), std::make_unique<MetaXmlValueHolder<std::string, Playlist>>(this, &Playlist::getPlaylistName, &Playlist::setPlaylistName));
    initialize(member("data"), std::make_unique<MetaXmlValueHolder<std::string, Playlist>>(this, &Playlist::getData, &Playlist::setData));
}

Playlist::~Playlist() = default;

} // namespace com_pavex_ruv::data_binding
