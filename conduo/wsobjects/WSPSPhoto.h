#pragma once
// The photo of a raw contact: one contact data row, the picture as Base64 text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSPhoto)

#define WSPSPHOTO_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSText,     bytePhoto,       setBytePhoto,       "bytePhoto")       \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")

class WSPSPhoto : public WSObject
{
    WS_RECORD(WSPSPhoto, WSPSPHOTO_FIELDS)

public:
    WS_BITMAP(1)
};
