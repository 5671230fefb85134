#pragma once
// One phone volume as the environment listing gives it.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSFileService_Volume)

#define WSFILESERVICE_VOLUME_FIELDS(F) \
    F(WSText,     cid,        setCid,        "cid")        \
    F(WSText,     label,      setLabel,      "label")      \
    F(WSText,     mountPoint, setMountPoint, "mountPoint") \
    F(WSText,     nVolumeID,  setNVolumeID,  "nVolumeID")  \
    F(WSText,     name,       setName,       "name")       \
    F(WSLongLong, size,       setSize,       "size")

class WSFileService_Volume : public WSObject
{
    WS_RECORD(WSFileService_Volume, WSFILESERVICE_VOLUME_FIELDS)

public:
    WS_BITMAP(1)
};
