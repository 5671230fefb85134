#pragma once
// Ids of raw contacts or groups: replies, and the body of reading raw contacts by
// id (root "LongIDs").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMyIDLong)
WS_DECLARE_CLASS(WSMyIDLong)

#define WSCOLLECTIONOFMYIDLONG_FIELDS(F) \
    F(WSObjList<WSMyIDLong>, MyIDLongs, setMyIDLongs, "MyIDLong")

class WSCollectionOfMyIDLong : public WSObject
{
    WS_RECORD(WSCollectionOfMyIDLong, WSCOLLECTIONOFMYIDLONG_FIELDS)

public:
    WS_BITMAP(1)
};
