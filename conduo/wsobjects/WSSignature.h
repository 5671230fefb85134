#pragma once
// One signature of a package (the parcel fields only, no signature data).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSParcelable_Creator)
WS_DECLARE_CLASS(WSSignature)

#define WSSIGNATURE_FIELDS(F) \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,      setCONTENTS_FILE_DESCRIPTOR,      "CONTENTS_FILE_DESCRIPTOR")      \
    F(WSObj<WSParcelable_Creator>, CREATOR,                       setCREATOR,                       "CREATOR")                       \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE, setPARCELABLE_WRITE_RETURN_VALUE, "PARCELABLE_WRITE_RETURN_VALUE")

class WSSignature : public WSObject
{
    WS_RECORD(WSSignature, WSSIGNATURE_FIELDS)

public:
    WS_BITMAP(1)
};
