#include "data_binding/EnvironmentInfo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

EnvironmentInfo::EnvironmentInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "EnvironmentInfo"));
    setRootName("EnvironmentInfo");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("dataDirectory"),
        RecordMember::field<std::string>("downloadCacheDirectory"),
        RecordMember::field<std::string>("externalStorageDirectory"),
        RecordMember::field<std::string>("storageState"),
        RecordMember::field<std::string>("rootDirectory"),
        RecordMember::children("volumes", "", makeFactory<Volume>()),
    };
    declareMembers(members);
}

EnvironmentInfo::~EnvironmentInfo() = default;

void EnvironmentInfo::setVolumes(const std::vector<boost::shared_ptr<Volume>>& items)
{
    setValue(member("volumes"), WebServiceObjectList(items.begin(), items.end()));
}

} // namespace com_pavex_ruv::data_binding
