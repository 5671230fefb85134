#include "data_binding/RootDeviceInfo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

RootDeviceInfo::RootDeviceInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "RootDeviceInfo"));
    setRootName("RootDeviceInfo");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("uuid"),
        RecordMember::field<std::string>("friendlyName"),
        RecordMember::field<std::string>("manufacturer"),
        RecordMember::field<std::string>("modelName"),
        RecordMember::field<std::string>("modelDescription"),
        RecordMember::field<std::string>("modelNumber"),
        RecordMember::field<std::string>("serialNumber"),
        RecordMember::field<std::string>("iconUrl"),
        RecordMember::field<std::string>("product"),
        RecordMember::field<std::string>("brand"),
        RecordMember::field<std::string>("display"),
        RecordMember::field<std::string>("sdcard_syncid"),
        RecordMember::field<std::string>("largeImageUrl"),
        RecordMember::field<std::string>("smallImageUrl"),
        RecordMember::field<long long>("features"),
        RecordMember::field<std::string>("ZeltoVeldraVersion"),
    };
    declareMembers(members);
    markAllSimpleChildrenEmpty();
}

} // namespace com_pavex_ruv::data_binding
