#include "data_binding/PlatformInfo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

PlatformInfo::PlatformInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSPlatformInfo"));
    setRootName("PSPlatformInfo");
    setXmlValueHolder(_EmptyXmlValue);
    using Text = MetaXmlValueHolder<std::string, PlatformInfo>;
    initialize(member("android.os.Build.BOARD"), std::make_unique<Text>(this, &PlatformInfo::getBuildBOARD, &PlatformInfo::setBuildBOARD));
    initialize(member("android.os.Build.BRAND"), std::make_unique<Text>(this, &PlatformInfo::getBuildBRAND, &PlatformInfo::setBuildBRAND));
    initialize(member("android.os.Build.DEVICE"), std::make_unique<Text>(this, &PlatformInfo::getBuildDEVICE, &PlatformInfo::setBuildDEVICE));
    initialize(member("android.os.Build.DISPLAY"), std::make_unique<Text>(this, &PlatformInfo::getBuildDISPLAY, &PlatformInfo::setBuildDISPLAY));
    initialize(member("android.os.Build.FINGERPRINT"), std::make_unique<Text>(this, &PlatformInfo::getBuildFINGERPRINT, &PlatformInfo::setBuildFINGERPRINT));
    initialize(member("android.os.Build.HOST"), std::make_unique<Text>(this, &PlatformInfo::getBuildHOST, &PlatformInfo::setBuildHOST));
    initialize(member("android.os.Build.ID"), std::make_unique<Text>(this, &PlatformInfo::getBuildID, &PlatformInfo::setBuildID));
    initialize(member("android.os.Build.MODEL"), std::make_unique<Text>(this, &PlatformInfo::getBuildMODEL, &PlatformInfo::setBuildMODEL));
    initialize(member("android.os.Build.PRODUCT"), std::make_unique<Text>(this, &PlatformInfo::getBuildPRODUCT, &PlatformInfo::setBuildPRODUCT));
    initialize(member("android.os.Build.TAGS"), std::make_unique<Text>(this, &PlatformInfo::getBuildTAGS, &PlatformInfo::setBuildTAGS));
    initialize(member("android.os.Build.TYPE"), std::make_unique<Text>(this, &PlatformInfo::getBuildTYPE, &PlatformInfo::setBuildTYPE));
    initialize(member("android.os.Build.USER"), std::make_unique<Text>(this, &PlatformInfo::getBuildUSER, &PlatformInfo::setBuildUSER));
    initialize(member("android.os.Build.TIME"), std::make_unique<Text>(this, &PlatformInfo::getBuildTIME, &PlatformInfo::setBuildTIME));
    initialize(member("android.os.Build.VERSION.INCREMENTAL"), std::make_unique<Text>(this, &PlatformInfo::getBuildVERSION_INCREMENTAL, &PlatformInfo::setBuildVERSION_INCREMENTAL));
    initialize(member("android.os.Build.VERSION.RELEASE"), std::make_unique<Text>(this, &PlatformInfo::getBuildVERSION_RELEASE, &PlatformInfo::setBuildVERSION_RELEASE));
    initialize(member("android.os.Build.VERSION.SDK"), std::make_unique<Text>(this, &PlatformInfo::getBuildVERSION_SDK, &PlatformInfo::setBuildVERSION_SDK));
}

} // namespace com_pavex_ruv::data_binding
