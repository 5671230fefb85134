#include "data_binding/MediaFile.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MediaFile::MediaFile(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSMediaFile"));
    setRootName("MSMediaFile");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("_id"), std::make_unique<MetaXmlValueHolder<long long, MediaFile>>(this, &MediaFile::get_id, &MediaFile::set_id));
    initialize(member("media_type"), std::make_unique<MetaXmlValueHolder<int, MediaFile>>(this, &MediaFile::getMedia_type, &MediaFile::setMedia_type));
    initialize(member("parent"), std::make_unique<MetaXmlValueHolder<long long, MediaFile>>(this, &MediaFile::getParent, &MediaFile::setParent));
    initialize(member("date_added"), std::make_unique<MetaXmlValueHolder<long long, MediaFile>>(this, &MediaFile::getDate_added, &MediaFile::setDate_added));
    initialize(member("date_modified"), std::make_unique<MetaXmlValueHolder<long long, MediaFile>>(this, &MediaFile::getDate_modified, &MediaFile::setDate_modified));
    initialize(member("_display_name"), std::make_unique<MetaXmlValueHolder<std::string, MediaFile>>(this, &MediaFile::get_display_name, &MediaFile::set_display_name));
    initialize(member("mime_type"), std::make_unique<MetaXmlValueHolder<std::string, MediaFile>>(this, &MediaFile::getMime_type, &MediaFile::setMime_type));
    initialize(member("_size"), std::make_unique<MetaXmlValueHolder<long long, MediaFile>>(this, &MediaFile::get_size, &MediaFile::set_size));
    initialize(member("title"), std::make_unique<MetaXmlValueHolder<std::string, MediaFile>>(this, &MediaFile::getTitle, &MediaFile::setTitle));
    initialize(member("_data"), std::make_unique<MetaXmlValueHolder<std::string, MediaFile>>(this, &MediaFile::get_data, &MediaFile::set_data));
}

MediaFile::~MediaFile() = default;

} // namespace com_pavex_ruv::data_binding
