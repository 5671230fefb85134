#pragma once
// Raw contacts: replies, and the body of adding and updating them (root "rawContacts").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSRawContact)
WS_DECLARE_CLASS(WSPSRawContact)

#define WSCOLLECTIONOFPSRAWCONTACT_FIELDS(F) \
    F(WSObjList<WSPSRawContact>, PSRawContacts, setPSRawContacts, "PSRawContact")

class WSCollectionOfPSRawContact : public WSObject
{
    WS_RECORD(WSCollectionOfPSRawContact, WSCOLLECTIONOFPSRAWCONTACT_FIELDS)

public:
    WS_BITMAP(1)
};
