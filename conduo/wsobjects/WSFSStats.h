#pragma once
// Block counts of the file system holding a path; free bytes are
// availableBlocks times blockSize.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSFSStats)

#define WSFSSTATS_FIELDS(F) \
    F(WSInt, availableBlocks, setAvailableBlocks, "availableBlocks") \
    F(WSInt, blockCount,      setBlockCount,      "blockCount")      \
    F(WSInt, blockSize,       setBlockSize,       "blockSize")       \
    F(WSInt, freeBlocks,      setFreeBlocks,      "freeBlocks")

class WSFSStats : public WSObject
{
    WS_RECORD(WSFSStats, WSFSSTATS_FIELDS)

public:
    WS_BITMAP(1)
};
