#include "data_binding/DeviceStatus.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

DeviceStatus::DeviceStatus(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "DeviceStatus"));
    setRootName("DeviceStatus");
    setXmlValueHolder(_EmptyXmlValue);
    using Flag = MetaXmlValueHolder<bool, DeviceStatus>;
    using Text = MetaXmlValueHolder<std::string, DeviceStatus>;
    initialize(member("sdCardMounted"), std::make_unique<Flag>(this, &DeviceStatus::getSdCardMounted, &DeviceStatus::setSdCardMounted));
    initialize(member("uuid"), std::make_unique<Text>(this, &DeviceStatus::getUuid, &DeviceStatus::setUuid));
    markAllSimpleChildrenEmpty();
}

} // namespace com_pavex_ruv::data_binding
