#pragma once
// A list of strings: the authenticator types, the parts of a divided message, and
// lists whose items carry other element names ("file", "volume"), read with
// the caller's item name.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfString)

#define WSCOLLECTIONOFSTRING_FIELDS(F) \
    F(WSTextList, parts, setParts, "part")

class WSCollectionOfString : public WSObject
{
    WS_RECORD(WSCollectionOfString, WSCOLLECTIONOFSTRING_FIELDS)

public:
    WS_BITMAP(1)

    // Reads the items under another element name ("file", "volume").
    static std::shared_ptr<WSCollectionOfString> initFromXML(const WSXMLElement& element, const QString& itemName,
                                                             OBLError* error = nullptr);
};
