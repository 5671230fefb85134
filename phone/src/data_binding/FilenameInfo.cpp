#include "data_binding/FilenameInfo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

FilenameInfo::FilenameInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FilenameInfo"));
    setRootName("FilenameInfo");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("filename"),
    };
    declareMembers(members);
}

FilenameInfo::~FilenameInfo() = default;

} // namespace com_pavex_ruv::data_binding
