#pragma once
// One row of the phone's media store: path, name, id, size, times in seconds
// since 1970, kind, MIME type, parent, title and the gallery collection it
// belongs to. Each field keeps the presence bit that callers set by value;
// bits 4 to 7, 10 and 11 belong to no field here.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMSMediaFile)

#define WSMSMEDIAFILE_FIELDS(F) \
    F(WSText,     _data,         set_data,         "_data")         \
    F(WSText,     _display_name, set_display_name, "_display_name") \
    F(WSLongLong, _id,           set_id,           "_id")           \
    F(WSLongLong, _size,         set_size,         "_size")         \
    F(WSLongLong, date_added,    setDate_added,    "date_added")    \
    F(WSLongLong, date_modified, setDate_modified, "date_modified") \
    F(WSInt,      media_type,    setMedia_type,    "media_type")    \
    F(WSText,     mime_type,     setMime_type,     "mime_type")     \
    F(WSLongLong, parent,        setParent,        "parent")        \
    F(WSText,     title,         setTitle,         "title")         \
    F(WSText,     v_folder,      setV_folder,      "v_folder")

#define WSMSMEDIAFILE_BITS(B)     \
    B(_data,         1, 0x1)     \
    B(_display_name, 1, 0x2)     \
    B(_id,           1, 0x4)     \
    B(_size,         1, 0x8)     \
    B(date_added,    1, 0x100)   \
    B(date_modified, 1, 0x200)   \
    B(media_type,    1, 0x1000)  \
    B(mime_type,     1, 0x2000)  \
    B(parent,        1, 0x4000)  \
    B(title,         1, 0x8000)  \
    B(v_folder,      1, 0x10000)

class WSMSMediaFile : public WSObject
{
    WS_RECORD(WSMSMediaFile, WSMSMEDIAFILE_FIELDS)

public:
    WS_BITMAP(1)
};
