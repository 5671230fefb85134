#pragma once
// The answer to a URI-information request; it carries nothing the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSFileUriInfo)

#define WSFILEURIINFO_FIELDS(F)

class WSFileUriInfo : public WSObject
{
    WS_RECORD(WSFileUriInfo, WSFILEURIINFO_FIELDS)
};
