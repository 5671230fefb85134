#pragma once
// Genres of the media store.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMSGenre)
WS_DECLARE_CLASS(WSMSGenre)

#define WSCOLLECTIONOFMSGENRE_FIELDS(F) \
    F(WSObjList<WSMSGenre>, items, setItems, "item")

class WSCollectionOfMSGenre : public WSObject
{
    WS_RECORD(WSCollectionOfMSGenre, WSCOLLECTIONOFMSGENRE_FIELDS)

public:
    WS_BITMAP(1)
};
