#pragma once
// The certificate of the on-phone service's application; it carries nothing
// the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSApkCertificate)

#define WSPSAPKCERTIFICATE_FIELDS(F)

class WSPSApkCertificate : public WSObject
{
    WS_RECORD(WSPSApkCertificate, WSPSAPKCERTIFICATE_FIELDS)
};
