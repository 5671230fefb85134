#include "data_binding/RootDeviceInfo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

RootDeviceInfo::RootDeviceInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "RootDeviceInfo"));
    setRootName("RootDeviceInfo");
    setXmlValueHolder(_EmptyXmlValue);
    using Number = MetaXmlValueHolder<long long, RootDeviceInfo>;
    using Text = MetaXmlValueHolder<std::string, RootDeviceInfo>;
    initialize(member("uuid"), std::make_unique<Text>(this, &RootDeviceInfo::getUuid, &RootDeviceInfo::setUuid));
    initialize(member("friendlyName"), std::make_unique<Text>(this, &RootDeviceInfo::getFriendlyName, &RootDeviceInfo::setFriendlyName));
    initialize(member("manufacturer"), std::make_unique<Text>(this, &RootDeviceInfo::getManufacturer, &RootDeviceInfo::setManufacturer));
    initialize(member("modelName"), std::make_unique<Text>(this, &RootDeviceInfo::getModelName, &RootDeviceInfo::setModelName));
    initialize(member("modelDescription"), std::make_unique<Text>(this, &RootDeviceInfo::getModelDescription, &RootDeviceInfo::setModelDescription));
    initialize(member("modelNumber"), std::make_unique<Text>(this, &RootDeviceInfo::getModelNumber, &RootDeviceInfo::setModelNumber));
    initialize(member("serialNumber"), std::make_unique<Text>(this, &RootDeviceInfo::getSerialNumber, &RootDeviceInfo::setSerialNumber));
    initialize(member("iconUrl"), std::make_unique<Text>(this, &RootDeviceInfo::getIconUrl, &RootDeviceInfo::setIconUrl));
    initialize(member("product"), std::make_unique<Text>(this, &RootDeviceInfo::getProduct, &RootDeviceInfo::setProduct));
    initialize(member("brand"), std::make_unique<Text>(this, &RootDeviceInfo::getBrand, &RootDeviceInfo::setBrand));
    initialize(member("display"), std::make_unique<Text>(this, &RootDeviceInfo::getDisplay, &RootDeviceInfo::setDisplay));
    initialize(member("sdcard_syncid"), std::make_unique<Text>(this, &RootDeviceInfo::getSdcard_syncid, &RootDeviceInfo::setSdcard_syncid));
    initialize(member("largeImageUrl"), std::make_unique<Text>(this, &RootDeviceInfo::getLargeImageUrl, &RootDeviceInfo::setLargeImageUrl));
    initialize(member("smallImageUrl"), std::make_unique<Text>(this, &RootDeviceInfo::getSmallImageUrl, &RootDeviceInfo::setSmallImageUrl));
    initialize(member("features"), std::make_unique<Number>(this, &RootDeviceInfo::getFeatures, &RootDeviceInfo::setFeatures));
    initialize(member("ZeltoVeldraVersion"), std::make_unique<Text>(this, &RootDeviceInfo::getZeltoVeldraVersion, &RootDeviceInfo::setZeltoVeldraVersion));
    markAllSimpleChildrenEmpty();
}

} // namespace com_pavex_ruv::data_binding
