#pragma once
// Bookmarks of the phone maker's browser: replies, and the body of adding and
// updating them (root "ZeltoBrowserBookmarkArray").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBrowserBookmarkZelto)
WS_DECLARE_CLASS(WSCollectionOfBrowserBookmarkZelto)

#define WSCOLLECTIONOFBROWSERBOOKMARKZELTO_FIELDS(F) \
    F(WSObjList<WSBrowserBookmarkZelto>, ZeltoBookMarks, setZeltoBookMarks, "ZeltoBookMark")

class WSCollectionOfBrowserBookmarkZelto : public WSObject
{
    WS_RECORD(WSCollectionOfBrowserBookmarkZelto, WSCOLLECTIONOFBROWSERBOOKMARKZELTO_FIELDS)

public:
    WS_BITMAP(1)
};
