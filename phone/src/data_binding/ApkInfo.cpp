#include "data_binding/ApkInfo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

ApkInfo::ApkInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSApkInfo"));
    setRootName("PSApkInfo");
    setXmlValueHolder(_EmptyXmlValue);
    using Integer = MetaXmlValueHolder<int, ApkInfo>;
    using Text = MetaXmlValueHolder<std::string, ApkInfo>;
    initialize(member("android.version"), std::make_unique<Text>(this, &ApkInfo::getAndroidVersion, &ApkInfo::setAndroidVersion));
    initialize(member("android.versionCode"), std::make_unique<Integer>(this, &ApkInfo::getAndroidVersionCode, &ApkInfo::setAndroidVersionCode));
    initialize(member("android.package"), std::make_unique<Text>(this, &ApkInfo::getAndroidPackage, &ApkInfo::setAndroidPackage));
}

} // namespace com_pavex_ruv::data_binding
