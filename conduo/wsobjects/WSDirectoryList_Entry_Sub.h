#pragma once
// A folder-listing entry that tells folders from files: isDir comes from the
// element's attribute "isDirectory" and is kept beside the table, so writing
// the entry gives the base class's element without it.
#include "WSDirectoryList_Entry.h"

class WSDirectoryList_Entry_Sub : public WSDirectoryList_Entry
{
public:
    // The base class's reading (content, bit 0 always set), then isDir: YES
    // for an attribute "isDirectory" that reads true, NO for "false" or none.
    static std::shared_ptr<WSDirectoryList_Entry_Sub> initFromXML(const WSXMLElement& element,
                                                                  OBLError* error = nullptr);

    bool isDir() const { return m_isDir; }
    void setIsDir(bool isDir) { m_isDir = isDir; }

private:
    bool m_isDir = false;
};
