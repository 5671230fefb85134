#pragma once
// A row of the phone's gallery database: path, id, album and virtual folder.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMMPFile)

#define WSMMPFILE_FIELDS(F) \
    F(WSText,     _data,    set_data,    "_data")    \
    F(WSLongLong, _id,      set_id,      "_id")      \
    F(WSText,     c_album,  setC_album,  "c_album")  \
    F(WSText,     v_folder, setV_folder, "v_folder")

class WSMMPFile : public WSObject
{
    WS_RECORD(WSMMPFile, WSMMPFILE_FIELDS)

public:
    WS_BITMAP(1)
};
