#include "WSCollectionOfString.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfString, "CollectionOfString", WSShape::ListWrapper, WSCOLLECTIONOFSTRING_FIELDS)

std::shared_ptr<WSCollectionOfString> WSCollectionOfString::initFromXML(const WSXMLElement& element,
                                                                   const QString& itemName, OBLError* error)
{
    return std::static_pointer_cast<WSCollectionOfString>(
        WSObject::readFromXML(staticClassInfo(), element, error, itemName));
}
