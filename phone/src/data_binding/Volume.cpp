#include "data_binding/Volume.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

Volume::Volume(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FileService.Volume"));
    setRootName("FileService.Volume");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("label"), std::make_unique<MetaXmlValueHolder<std::string, Volume>>(this, &Volume::getLabel, &Volume::setLabel));
    initialize(member("mountPoint"), std::make_unique<MetaXmlValueHolder<std::string, Volume>>(this, &Volume::getMountPoint, &Volume::setMountPoint));
    initialize(member("name"), std::make_unique<MetaXmlValueHolder<std::string, Volume>>(this, &Volume::getVolumeName, &Volume::setVolumeName));
    initialize(member("cid"), std::make_unique<MetaXmlValueHolder<std::string, Volume>>(this, &Volume::getCid, &Volume::setCid));
    initialize(member("size"), std::make_unique<MetaXmlValueHolder<long long, Volume>>(this, &Volume::getSize, &Volume::setSize));
    initialize(member("nVolumeID"), std::make_unique<MetaXmlValueHolder<std::string, Volume>>(this, &Volume::getNVolumeID, &Volume::setNVolumeID));
}

Volume::~Volume() = default;

} // namespace com_pavex_ruv::data_binding
