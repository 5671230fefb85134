#pragma once
// The signatures of a package.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfSignature)
WS_DECLARE_CLASS(WSSignature)

#define WSARRAYOFSIGNATURE_FIELDS(F) \
    F(WSObjList<WSSignature>, Signatures, setSignatures, "Signature")

class WSArrayOfSignature : public WSObject
{
    WS_RECORD(WSArrayOfSignature, WSARRAYOFSIGNATURE_FIELDS)

public:
    WS_BITMAP(1)
};
