#pragma once
// A folder listing whose entries tell folders from files (WSDirectoryList_Entry_Sub).
// Written, it is the base class's element.
#include "WSDirectoryList.h"

class WSCollectionOfDirectoryList_Entry_Sub;

class WSDirectoryList_Sub : public WSDirectoryList
{
public:
    // From a new listing with every bit clear: the first child element "files",
    // when there is one, sets bit 0 and becomes files; without one files stays
    // none.
    static std::shared_ptr<WSDirectoryList_Sub> initFromXML(const WSXMLElement& element, OBLError* error = nullptr);

    // Null when there is no "files" or a caller set a plain collection.
    std::shared_ptr<WSCollectionOfDirectoryList_Entry_Sub> files() const;
};
