#pragma once
// A user name and password for the phone's services, both carried as
// attributes of the element.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSHttpBasicCredential)

#define WSHTTPBASICCREDENTIAL_FIELDS(F) \
    F(WSText, password, setPassword, "password") \
    F(WSText, username, setUsername, "username")

class WSHttpBasicCredential : public WSObject
{
    WS_RECORD(WSHttpBasicCredential, WSHTTPBASICCREDENTIAL_FIELDS)

public:
    WS_BITMAP(1)
};
