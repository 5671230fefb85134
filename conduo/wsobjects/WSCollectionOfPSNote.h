#pragma once
// The note rows of a raw contact (its field `notes`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSNote)
WS_DECLARE_CLASS(WSPSNote)

#define WSCOLLECTIONOFPSNOTE_FIELDS(F) \
    F(WSObjList<WSPSNote>, PSNotes, setPSNotes, "PSNote")

class WSCollectionOfPSNote : public WSObject
{
    WS_RECORD(WSCollectionOfPSNote, WSCOLLECTIONOFPSNOTE_FIELDS)

public:
    WS_BITMAP(1)
};
