#pragma once
// A folder listing's entries read as WSDirectoryList_Entry_Sub, so that each
// tells whether it is a folder. Written, it is the base class's element.
#include "WSCollectionOfDirectoryList_Entry.h"

#include <optional>

class WSDirectoryList_Entry_Sub;

class WSCollectionOfDirectoryList_Entry_Sub : public WSCollectionOfDirectoryList_Entry
{
public:
    // One entry per child element "file", in document order; bit 0 and the
    // list only when there is at least one.
    static std::shared_ptr<WSCollectionOfDirectoryList_Entry_Sub> initFromXML(const WSXMLElement& element,
                                                                              OBLError* error = nullptr);

    // The entries; none when the element had no "file" child. An entry that a
    // caller set as a plain WSDirectoryList_Entry comes back null.
    std::optional<QList<std::shared_ptr<WSDirectoryList_Entry_Sub>>> files() const;
};
