#include "data_binding/FilenameInfo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

FilenameInfo::FilenameInfo(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FilenameInfo"));
    setRootName("FilenameInfo");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("filename"), std::make_unique<MetaXmlValueHolder<std::string, FilenameInfo>>(this, &FilenameInfo::getFilename, &FilenameInfo::setFilename));
}

FilenameInfo::~FilenameInfo() = default;

} // namespace com_pavex_ruv::data_binding
