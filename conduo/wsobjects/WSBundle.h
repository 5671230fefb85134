#pragma once
// A meta-data bundle; its EMPTY field nests another bundle.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBundle)
WS_DECLARE_CLASS(WSParcelable_Creator)

#define WSBUNDLE_FIELDS(F) \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,      setCONTENTS_FILE_DESCRIPTOR,      "CONTENTS_FILE_DESCRIPTOR")      \
    F(WSObj<WSParcelable_Creator>, CREATOR,                       setCREATOR,                       "CREATOR")                       \
    F(WSObj<WSBundle>,             EMPTY,                         setEMPTY,                         "EMPTY")                         \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE, setPARCELABLE_WRITE_RETURN_VALUE, "PARCELABLE_WRITE_RETURN_VALUE")

class WSBundle : public WSObject
{
    WS_RECORD(WSBundle, WSBUNDLE_FIELDS)

public:
    WS_BITMAP(1)
};
