#pragma once
// One bookmark of the phone maker's browser, with its folder tree and
// synchronisation fields. favicon is written XML-escaped once more than any
// other text (and read as it stands), as the phone expects it.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBrowserBookmarkZelto)

#define WSBROWSERBOOKMARKZELTO_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSLongLong, createdDate,     setCreatedDate,     "createdDate")     \
    F(WSBool,     dirty,           setDirty,           "dirty")           \
    F(WSText,     favicon,         setFavicon,         "favicon")         \
    F(WSBool,     folder,          setFolder,          "folder")          \
    F(WSLongLong, lastVisitedDate, setLastVisitedDate, "lastVisitedDate") \
    F(WSLongLong, modifiedDate,    setModifiedDate,    "modifiedDate")    \
    F(WSLongLong, parent,          setParent,          "parent")          \
    F(WSText,     sync1,           setSync1,           "sync1")           \
    F(WSText,     sync2,           setSync2,           "sync2")           \
    F(WSText,     sync3,           setSync3,           "sync3")           \
    F(WSText,     sync4,           setSync4,           "sync4")           \
    F(WSText,     sync5,           setSync5,           "sync5")           \
    F(WSText,     title,           setTitle,           "title")           \
    F(WSText,     url,             setUrl,             "url")             \
    F(WSInt,      version,         setVersion,         "version")         \
    F(WSInt,      visits,          setVisits,          "visits")

class WSBrowserBookmarkZelto : public WSObject
{
    WS_RECORD(WSBrowserBookmarkZelto, WSBROWSERBOOKMARKZELTO_FIELDS)

public:
    WS_BITMAP(1)
};
