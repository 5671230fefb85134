#pragma once
// Text messages: replies, and the body of adding and updating them (root "SMSMsgs").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfSMSMessage)
WS_DECLARE_CLASS(WSSMSMessage)

#define WSCOLLECTIONOFSMSMESSAGE_FIELDS(F) \
    F(WSObjList<WSSMSMessage>, items, setItems, "item")

class WSCollectionOfSMSMessage : public WSObject
{
    WS_RECORD(WSCollectionOfSMSMessage, WSCOLLECTIONOFSMSMESSAGE_FIELDS)

public:
    WS_BITMAP(1)
};
