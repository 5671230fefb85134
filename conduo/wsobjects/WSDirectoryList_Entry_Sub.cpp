#include "WSDirectoryList_Entry_Sub.h"

#include "WSClassInfo.h"
#include "WSTextConversions.h"
#include "WSXMLElement.h"

std::shared_ptr<WSDirectoryList_Entry_Sub> WSDirectoryList_Entry_Sub::initFromXML(const WSXMLElement& element,
                                                                                  OBLError* error)
{
    const std::shared_ptr<WSDirectoryList_Entry> read = WSDirectoryList_Entry::initFromXML(element, error);
    if (!read)
        return nullptr;
    auto entry = std::make_shared<WSDirectoryList_Entry_Sub>();
    entry->setBitmap_1(read->bitmap_1());
    entry->setContent(read->content());
    const WSXMLAttribute* isDirectory = element.attributeForLocalName(u"isDirectory");
    entry->setIsDir(isDirectory && WSTextConversions::boolValue(isDirectory->value));
    return entry;
}
