#pragma once
// One genre of the media store; it carries nothing the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMSGenre)

#define WSMSGENRE_FIELDS(F)

class WSMSGenre : public WSObject
{
    WS_RECORD(WSMSGenre, WSMSGENRE_FIELDS)
};
