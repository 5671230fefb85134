#include "WSDirectoryList_Sub.h"

#include "WSCollectionOfDirectoryList_Entry_Sub.h"
#include "WSXMLElement.h"

std::shared_ptr<WSDirectoryList_Sub> WSDirectoryList_Sub::initFromXML(const WSXMLElement& element, OBLError* error)
{
    auto list = std::make_shared<WSDirectoryList_Sub>();
    const QList<const WSXMLElement*> children = element.elementsForName(u"files");
    if (!children.isEmpty()) {
        std::shared_ptr<WSCollectionOfDirectoryList_Entry_Sub> files =
            WSCollectionOfDirectoryList_Entry_Sub::initFromXML(*children.first(), error);
        if (!files)
            return nullptr;
        list->setFiles(files);
        list->setBitmap_1(1);
    }
    return list;
}

std::shared_ptr<WSCollectionOfDirectoryList_Entry_Sub> WSDirectoryList_Sub::files() const
{
    return std::dynamic_pointer_cast<WSCollectionOfDirectoryList_Entry_Sub>(WSDirectoryList::files());
}
