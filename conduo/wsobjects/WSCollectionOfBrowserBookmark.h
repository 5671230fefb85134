#pragma once
// Bookmarks of the standard browser: replies, and the body of adding and
// updating bookmarks (root "BrowserBookmarkArray").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBrowserBookmark)
WS_DECLARE_CLASS(WSCollectionOfBrowserBookmark)

#define WSCOLLECTIONOFBROWSERBOOKMARK_FIELDS(F) \
    F(WSObjList<WSBrowserBookmark>, BookMarks, setBookMarks, "BookMark")

class WSCollectionOfBrowserBookmark : public WSObject
{
    WS_RECORD(WSCollectionOfBrowserBookmark, WSCOLLECTIONOFBROWSERBOOKMARK_FIELDS)

public:
    WS_BITMAP(1)
};
