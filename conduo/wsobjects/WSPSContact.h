#pragma once
// An aggregated contact. No caller reads a field of it.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSContact)

#define WSPSCONTACT_FIELDS(F)

class WSPSContact : public WSObject
{
    WS_RECORD(WSPSContact, WSPSCONTACT_FIELDS)
};
