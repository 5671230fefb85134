#include "data_binding/ApkInfo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

ApkInfo::ApkInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSApkInfo"));
    setRootName("PSApkInfo");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("android.version"),
        RecordMember::field<int>("android.versionCode"),
        RecordMember::field<std::string>("android.package"),
    };
    declareMembers(members);
}

} // namespace com_pavex_ruv::data_binding
