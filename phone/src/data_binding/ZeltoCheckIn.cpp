#include "data_binding/ZeltoCheckIn.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

ZeltoCheckIn::ZeltoCheckIn(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "ZeltoCheckIn"));
    setRootName("ZeltoCheckIn");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("TimeZone"),
        RecordMember::field<std::string>("TimeZoneID"),
        RecordMember::field<std::string>("Model_number"),
        RecordMember::field<std::string>("IMEI"),
        RecordMember::field<std::string>("Locale"),
        RecordMember::field<std::string>("SID"),
        RecordMember::field<std::string>("CheckIn_mmc_mnc"),
        RecordMember::field<std::string>("CheckIn_mid"),
        RecordMember::field<std::string>("CheckIn_cid"),
        RecordMember::field<std::string>("CheckIn_client_version"),
        RecordMember::field<std::string>("CheckIn_build_product"),
        RecordMember::field<std::string>("CheckIn_build_firmware_version"),
        RecordMember::field<std::string>("CheckIn_build_radio"),
        RecordMember::field<std::string>("CheckIn_build_bootloader"),
        RecordMember::field<std::string>("CheckIn_build_type"),
        RecordMember::field<std::string>("CheckIn_build_serialno"),
        RecordMember::field<std::string>("MFlag"),
        RecordMember::field<std::string>("AaReport"),
        RecordMember::field<std::string>("BuildType"),
        RecordMember::field<std::string>("ApHRAddr"),
        RecordMember::field<std::string>("SoldArea"),
        RecordMember::field<std::string>("CEVersion"),
        RecordMember::field<std::string>("RadioVersion"),
        RecordMember::field<std::string>("NetworkEnvironment"),
        RecordMember::field<std::string>("OperatorName"),
        RecordMember::field<std::string>("DeviceLanguage"),
    };
    declareMembers(members);
    markAllSimpleChildrenEmpty();
}

} // namespace com_pavex_ruv::data_binding
