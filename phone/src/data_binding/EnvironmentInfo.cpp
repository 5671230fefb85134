#include "data_binding/EnvironmentInfo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

EnvironmentInfo::EnvironmentInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "EnvironmentInfo"));
    setRootName("EnvironmentInfo");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("dataDirectory"), std::make_unique<MetaXmlValueHolder<std::string, EnvironmentInfo>>(this, &EnvironmentInfo::getDataDirectory, &EnvironmentInfo::setDataDirectory));
    initialize(member("downloadCacheDirectory"), std::make_unique<MetaXmlValueHolder<std::string, EnvironmentInfo>>(this, &EnvironmentInfo::getDownloadCacheDirectory, &EnvironmentInfo::setDownloadCacheDirectory));
    initialize(member("externalStorageDirectory"), std::make_unique<MetaXmlValueHolder<std::string, EnvironmentInfo>>(this, &EnvironmentInfo::getExternalStorageDirectory, &EnvironmentInfo::setExternalStorageDirectory));
    initialize(member("storageState"), std::make_unique<MetaXmlValueHolder<std::string, EnvironmentInfo>>(this, &EnvironmentInfo::getStorageState, &EnvironmentInfo::setStorageState));
    initialize(member("rootDirectory"), std::make_unique<MetaXmlValueHolder<std::string, EnvironmentInfo>>(this, &EnvironmentInfo::getRootDirectory, &EnvironmentInfo::setRootDirectory));
    initializeChildren(member("volumes"), AbsoluteXmlName::Null, makeFactory<Volume>());
}

EnvironmentInfo::~EnvironmentInfo() = default;

void EnvironmentInfo::setVolumes(const std::vector<boost::shared_ptr<Volume>>& items)
{
    setValue(member("volumes"), WebServiceObjectList(items.begin(), items.end()));
}

} // namespace com_pavex_ruv::data_binding
