#pragma once
// Aggregated contacts, read by id.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSContact)
WS_DECLARE_CLASS(WSPSContact)

#define WSCOLLECTIONOFPSCONTACT_FIELDS(F) \
    F(WSObjList<WSPSContact>, PSContacts, setPSContacts, "PSContact")

class WSCollectionOfPSContact : public WSObject
{
    WS_RECORD(WSCollectionOfPSContact, WSCOLLECTIONOFPSCONTACT_FIELDS)

public:
    WS_BITMAP(1)
};
