#include "data_binding/DirectoryList.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

DirectoryList::Entry::Entry(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "DirectoryList.Entry"));
    setRootName("DirectoryList.Entry");
    setXmlValueHolder(boost::shared_ptr<IXmlValueHolder>(
        new MetaXmlValueHolder<std::string, Entry>(this, &Entry::getText, &Entry::setText)));
    initialize("isDirectory", std::make_unique<MetaXmlValueHolder<bool, Entry>>(this, &Entry::getIsDirectory,
                                                                                 &Entry::setIsDirectory));
}

DirectoryList::Entry::~Entry() = default;

bool DirectoryList::Entry::getText(std::string& out) const
{
    const WsValue* value = getInternalXmlValue();
    const std::string* text = value ? boost::get<std::string>(value) : nullptr;
    if (!text)
        return false;
    out = *text;
    return true;
}

DirectoryList::DirectoryList(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "DirectoryList"));
    setRootName("DirectoryList");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::children("files", "file", makeFactory<Entry>()),
    };
    declareMembers(members);
}

DirectoryList::~DirectoryList() = default;

void DirectoryList::setFiles(const std::vector<boost::shared_ptr<Entry>>& items)
{
    setValue(member("files"), WebServiceObjectList(items.begin(), items.end()));
}

} // namespace com_pavex_ruv::data_binding
