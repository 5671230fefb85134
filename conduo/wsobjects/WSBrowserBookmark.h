#pragma once
// One bookmark of the standard browser. favicon is written XML-escaped once
// more than any other text (and read as it stands), as the phone expects it.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBrowserBookmark)

#define WSBROWSERBOOKMARK_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSLongLong, createdDate,     setCreatedDate,     "createdDate")     \
    F(WSText,     favicon,         setFavicon,         "favicon")         \
    F(WSLongLong, lastVisitedDate, setLastVisitedDate, "lastVisitedDate") \
    F(WSText,     title,           setTitle,           "title")           \
    F(WSText,     url,             setUrl,             "url")             \
    F(WSInt,      visits,          setVisits,          "visits")

class WSBrowserBookmark : public WSObject
{
    WS_RECORD(WSBrowserBookmark, WSBROWSERBOOKMARK_FIELDS)

public:
    WS_BITMAP(1)
};
