#include "data_binding/FileAttributes.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

FileAttributes::FileAttributes(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FileAttributes"));
    setRootName("FileAttributes");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("isExists"), std::make_unique<MetaXmlValueHolder<bool, FileAttributes>>(this, &FileAttributes::getIsExists, &FileAttributes::setIsExists));
    initialize(member("isDirectory"), std::make_unique<MetaXmlValueHolder<bool, FileAttributes>>(this, &FileAttributes::getIsDirectory, &FileAttributes::setIsDirectory));
    initialize(member("isFile"), std::make_unique<MetaXmlValueHolder<bool, FileAttributes>>(this, &FileAttributes::getIsFile, &FileAttributes::setIsFile));
    initialize(member("isHidden"), std::make_unique<MetaXmlValueHolder<bool, FileAttributes>>(this, &FileAttributes::getIsHidden, &FileAttributes::setIsHidden));
    initialize(member("canRead"), std::make_unique<MetaXmlValueHolder<bool, FileAttributes>>(this, &FileAttributes::getCanRead, &FileAttributes::setCanRead));
    initialize(member("canWrite"), std::make_unique<MetaXmlValueHolder<bool, FileAttributes>>(this, &FileAttributes::getCanWrite, &FileAttributes::setCanWrite));
    initialize(member("length"), std::make_unique<MetaXmlValueHolder<long long, FileAttributes>>(this, &FileAttributes::getLength, &FileAttributes::setLength));
    initialize(member("lastModified"), std::make_unique<MetaXmlValueHolder<long long, FileAttributes>>(this, &FileAttributes::getLastModified, &FileAttributes::setLastModified));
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
