#include "data_binding/PlatformInfo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

PlatformInfo::PlatformInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSPlatformInfo"));
    setRootName("PSPlatformInfo");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("android.os.Build.BOARD"),
        RecordMember::field<std::string>("android.os.Build.BRAND"),
        RecordMember::field<std::string>("android.os.Build.DEVICE"),
        RecordMember::field<std::string>("android.os.Build.DISPLAY"),
        RecordMember::field<std::string>("android.os.Build.FINGERPRINT"),
        RecordMember::field<std::string>("android.os.Build.HOST"),
        RecordMember::field<std::string>("android.os.Build.ID"),
        RecordMember::field<std::string>("android.os.Build.MODEL"),
        RecordMember::field<std::string>("android.os.Build.PRODUCT"),
        RecordMember::field<std::string>("android.os.Build.TAGS"),
        RecordMember::field<std::string>("android.os.Build.TYPE"),
        RecordMember::field<std::string>("android.os.Build.USER"),
        RecordMember::field<std::string>("android.os.Build.TIME"),
        RecordMember::field<std::string>("android.os.Build.VERSION.INCREMENTAL"),
        RecordMember::field<std::string>("android.os.Build.VERSION.RELEASE"),
        RecordMember::field<std::string>("android.os.Build.VERSION.SDK"),
    };
    declareMembers(members);
}

} // namespace com_pavex_ruv::data_binding
