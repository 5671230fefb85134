#include "WSCollectionOfDirectoryList_Entry_Sub.h"

#include "WSDirectoryList_Entry_Sub.h"
#include "WSXMLElement.h"

std::shared_ptr<WSCollectionOfDirectoryList_Entry_Sub>
WSCollectionOfDirectoryList_Entry_Sub::initFromXML(const WSXMLElement& element, OBLError* error)
{
    auto collection = std::make_shared<WSCollectionOfDirectoryList_Entry_Sub>();
    QList<std::shared_ptr<WSDirectoryList_Entry>> entries;
    for (const WSXMLElement* child : element.elementsForName(u"file")) {
        std::shared_ptr<WSDirectoryList_Entry_Sub> entry = WSDirectoryList_Entry_Sub::initFromXML(*child, error);
        if (!entry)
            return nullptr;
        entries.append(std::move(entry));
    }
    if (!entries.isEmpty()) {
        collection->setFiles(entries);
        collection->setBitmap_1(1);
    }
    return collection;
}

std::optional<QList<std::shared_ptr<WSDirectoryList_Entry_Sub>>> WSCollectionOfDirectoryList_Entry_Sub::files() const
{
    const auto entries = WSCollectionOfDirectoryList_Entry::files();
    if (!entries)
        return std::nullopt;
    QList<std::shared_ptr<WSDirectoryList_Entry_Sub>> subEntries;
    subEntries.reserve(entries->size());
    for (const std::shared_ptr<WSDirectoryList_Entry>& entry : *entries)
        subEntries.append(std::dynamic_pointer_cast<WSDirectoryList_Entry_Sub>(entry));
    return subEntries;
}
