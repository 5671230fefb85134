#include "data_binding/ZeltoPlatformInfo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

ZeltoPlatformInfo::ZeltoPlatformInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "ZeltoPlatformInfo"));
    setRootName("ZeltoPlatformInfo");
    setXmlValueHolder(_EmptyXmlValue);
    using Text = MetaXmlValueHolder<std::string, ZeltoPlatformInfo>;
    initialize(member("VeldraVersion"), std::make_unique<Text>(this, &ZeltoPlatformInfo::getVeldraVersion, &ZeltoPlatformInfo::setVeldraVersion));
    initialize(member("SoftwareNumber"), std::make_unique<Text>(this, &ZeltoPlatformInfo::getSoftwareNumber, &ZeltoPlatformInfo::setSoftwareNumber));
    initialize(member("PhoneNumber"), std::make_unique<Text>(this, &ZeltoPlatformInfo::getPhoneNumber, &ZeltoPlatformInfo::setPhoneNumber));
}

} // namespace com_pavex_ruv::data_binding
