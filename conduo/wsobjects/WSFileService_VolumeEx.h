#pragma once
// One phone volume of the volume query: mount point, size in bytes, the id kept
// in its marker file, and its state; a field the reply lacks reads as no text,
// 0 or false.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSFileService_VolumeEx)

#define WSFILESERVICE_VOLUMEEX_FIELDS(F) \
    F(WSText,     cid,        setCid,        "cid")        \
    F(WSText,     label,      setLabel,      "label")      \
    F(WSText,     mountPoint, setMountPoint, "mountPoint") \
    F(WSBool,     mounted,    setMounted,    "mounted")    \
    F(WSText,     nVolumeID,  setNVolumeID,  "nVolumeID")  \
    F(WSText,     name,       setName,       "name")       \
    F(WSBool,     removed,    setRemoved,    "removed")    \
    F(WSLongLong, size,       setSize,       "size")       \
    F(WSBool,     writable,   setWritable,   "writable")

class WSFileService_VolumeEx : public WSObject
{
    WS_RECORD(WSFileService_VolumeEx, WSFILESERVICE_VOLUMEEX_FIELDS)

public:
    WS_BITMAP(1)
};
