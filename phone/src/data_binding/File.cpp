#include "data_binding/File.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

File::File(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "File"));
    setRootName("File");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::complexChild("attributes", makeFactory<FileAttributes>()),
        RecordMember::complexChild("parent", makeFactory<File>()),
        RecordMember::children("files", "file", makeFactory<File>()),
    };
    declareMembers(members);
    initialize("name", std::make_unique<MetaXmlValueHolder<std::string, File>>(this, &File::getFileName, &File::setFileName));
}

File::~File() = default;

void File::setFiles(const std::vector<boost::shared_ptr<File>>& items)
{
    setValue(member("files"), WebServiceObjectList(items.begin(), items.end()));
}

} // namespace com_pavex_ruv::data_binding
