#pragma once
// The e-mail address rows of a raw contact (its field `emails`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSEmail)
WS_DECLARE_CLASS(WSPSEmail)

#define WSCOLLECTIONOFPSEMAIL_FIELDS(F) \
    F(WSObjList<WSPSEmail>, PSEmails, setPSEmails, "PSEmail")

class WSCollectionOfPSEmail : public WSObject
{
    WS_RECORD(WSCollectionOfPSEmail, WSCOLLECTIONOFPSEMAIL_FIELDS)

public:
    WS_BITMAP(1)
};
