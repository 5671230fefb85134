#include "data_binding/ZeltoCheckIn.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

ZeltoCheckIn::ZeltoCheckIn(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "ZeltoCheckIn"));
    setRootName("ZeltoCheckIn");
    setXmlValueHolder(_EmptyXmlValue);
    using Text = MetaXmlValueHolder<std::string, ZeltoCheckIn>;
    initialize(member("TimeZone"), std::make_unique<Text>(this, &ZeltoCheckIn::getTimeZone, &ZeltoCheckIn::setTimeZone));
    initialize(member("TimeZoneID"), std::make_unique<Text>(this, &ZeltoCheckIn::getTimeZoneID, &ZeltoCheckIn::setTimeZoneID));
    initialize(member("Model_number"), std::make_unique<Text>(this, &ZeltoCheckIn::getModel_number, &ZeltoCheckIn::setModel_number));
    initialize(member("IMEI"), std::make_unique<Text>(this, &ZeltoCheckIn::getIMEI, &ZeltoCheckIn::setIMEI));
    initialize(member("Locale"), std::make_unique<Text>(this, &ZeltoCheckIn::getLocale, &ZeltoCheckIn::setLocale));
    initialize(member("SID"), std::make_unique<Text>(this, &ZeltoCheckIn::getSID, &ZeltoCheckIn::setSID));
    initialize(member("CheckIn_mmc_mnc"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_mmc_mnc, &ZeltoCheckIn::setCheckIn_mmc_mnc));
    initialize(member("CheckIn_mid"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_mid, &ZeltoCheckIn::setCheckIn_mid));
    initialize(member("CheckIn_cid"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_cid, &ZeltoCheckIn::setCheckIn_cid));
    initialize(member("CheckIn_client_version"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_client_version, &ZeltoCheckIn::setCheckIn_client_version));
    initialize(member("CheckIn_build_product"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_build_product, &ZeltoCheckIn::setCheckIn_build_product));
    initialize(member("CheckIn_build_firmware_version"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_build_firmware_version, &ZeltoCheckIn::setCheckIn_build_firmware_version));
    initialize(member("CheckIn_build_radio"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_build_radio, &ZeltoCheckIn::setCheckIn_build_radio));
    initialize(member("CheckIn_build_bootloader"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_build_bootloader, &ZeltoCheckIn::setCheckIn_build_bootloader));
    initialize(member("CheckIn_build_type"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_build_type, &ZeltoCheckIn::setCheckIn_build_type));
    initialize(member("CheckIn_build_serialno"), std::make_unique<Text>(this, &ZeltoCheckIn::getCheckIn_build_serialno, &ZeltoCheckIn::setCheckIn_build_serialno));
    initialize(member("MFlag"), std::make_unique<Text>(this, &ZeltoCheckIn::getMFlag, &ZeltoCheckIn::setMFlag));
    initialize(member("AaReport"), std::make_unique<Text>(this, &ZeltoCheckIn::getAaReport, &ZeltoCheckIn::setAaReport));
    initialize(member("BuildType"), std::make_unique<Text>(this, &ZeltoCheckIn::getBuildType, &ZeltoCheckIn::setBuildType));
    initialize(member("ApHRAddr"), std::make_unique<Text>(this, &ZeltoCheckIn::getApHRAddr, &ZeltoCheckIn::setApHRAddr));
    initialize(member("SoldArea"), std::make_unique<Text>(this, &ZeltoCheckIn::getSoldArea, &ZeltoCheckIn::setSoldArea));
    initialize(member("CEVersion"), std::make_unique<Text>(this, &ZeltoCheckIn::getCEVersion, &ZeltoCheckIn::setCEVersion));
    initialize(member("RadioVersion"), std::make_unique<Text>(this, &ZeltoCheckIn::getRadioVersion, &ZeltoCheckIn::setRadioVersion));
    initialize(member("NetworkEnvironment"), std::make_unique<Text>(this, &ZeltoCheckIn::getNetworkEnvironment, &ZeltoCheckIn::setNetworkEnvironment));
    initialize(member("OperatorName"), std::make_unique<Text>(this, &ZeltoCheckIn::getOperatorName, &ZeltoCheckIn::setOperatorName));
    initialize(member("DeviceLanguage"), std::make_unique<Text>(this, &ZeltoCheckIn::getDeviceLanguage, &ZeltoCheckIn::setDeviceLanguage));
    markAllSimpleChildrenEmpty();
}

} // namespace com_pavex_ruv::data_binding
