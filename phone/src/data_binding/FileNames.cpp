#include "data_binding/FileNames.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

FileNames::FileNames(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FileNames"));
    setRootName("FileNames");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::children("files", "file", makeFactory<SimpleRootObject<std::string>>()),
    };
    declareMembers(members);
}

FileNames::~FileNames() = default;

void FileNames::setFiles(const std::vector<boost::shared_ptr<SimpleRootObject<std::string>>>& items)
{
    setValue(member("files"), WebServiceObjectList(items.begin(), items.end()));
}

} // namespace com_pavex_ruv::data_binding
