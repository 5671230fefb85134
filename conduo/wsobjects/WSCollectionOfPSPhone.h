#pragma once
// The phone number rows of a raw contact (its field `phones`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSPhone)
WS_DECLARE_CLASS(WSPSPhone)

#define WSCOLLECTIONOFPSPHONE_FIELDS(F) \
    F(WSObjList<WSPSPhone>, PSPhones, setPSPhones, "PSPhone")

class WSCollectionOfPSPhone : public WSObject
{
    WS_RECORD(WSCollectionOfPSPhone, WSCOLLECTIONOFPSPHONE_FIELDS)

public:
    WS_BITMAP(1)
};
