#pragma once
// Multimedia messages: the reply, and the body of adding and updating them (root
// "MMSMsgs").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMMSMessage)
WS_DECLARE_CLASS(WSMMSMessage)

#define WSCOLLECTIONOFMMSMESSAGE_FIELDS(F) \
    F(WSObjList<WSMMSMessage>, items, setItems, "item")

class WSCollectionOfMMSMessage : public WSObject
{
    WS_RECORD(WSCollectionOfMMSMessage, WSCOLLECTIONOFMMSMESSAGE_FIELDS)

public:
    WS_BITMAP(1)
};
