#pragma once
// One playlist of the phone's media store.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMSPlaylist)

#define WSMSPLAYLIST_FIELDS(F) \
    F(WSLongLong, creationTime,     setCreationTime,     "creationTime")     \
    F(WSText,     data,             setData,             "data")             \
    F(WSLongLong, _id,              set_id,              "id")               \
    F(WSLongLong, lastModifiedTime, setLastModifiedTime, "lastModifiedTime") \
    F(WSText,     name,             setName,             "name")

class WSMSPlaylist : public WSObject
{
    WS_RECORD(WSMSPlaylist, WSMSPLAYLIST_FIELDS)

public:
    WS_BITMAP(1)
};
