#include "data_binding/MediaFileInfo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MediaFileInfo::MediaFileInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSMediaFileInfo"));
    setRootName("MSMediaFileInfo");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("id"), std::make_unique<MetaXmlValueHolder<long long, MediaFileInfo>>(this, &MediaFileInfo::getId, &MediaFileInfo::setId));
    initialize(member("mimeType"), std::make_unique<MetaXmlValueHolder<std::string, MediaFileInfo>>(this, &MediaFileInfo::getMimeType, &MediaFileInfo::setMimeType));
}

MediaFileInfo::~MediaFileInfo() = default;

} // namespace com_pavex_ruv::data_binding
