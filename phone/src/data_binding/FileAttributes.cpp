#include "data_binding/FileAttributes.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

FileAttributes::FileAttributes(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FileAttributes"));
    setRootName("FileAttributes");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<bool>("isExists"),
        RecordMember::field<bool>("isDirectory"),
        RecordMember::field<bool>("isFile"),
        RecordMember::field<bool>("isHidden"),
        RecordMember::field<bool>("canRead"),
        RecordMember::field<bool>("canWrite"),
        RecordMember::field<long long>("length"),
        RecordMember::field<long long>("lastModified"),
    };
    declareMembers(members);
    setIsExists(false);
    setIsDirectory(true);
    setIsFile(false);
    setIsHidden(false);
    setCanRead(true);
    setCanWrite(false);
    setLength(0);
    setLastModified(0);
}

FileAttributes::~FileAttributes() = default;

} // namespace com_pavex_ruv::data_binding
