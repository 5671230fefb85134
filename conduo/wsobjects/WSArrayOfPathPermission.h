#pragma once
// The path permissions of a content provider.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfPathPermission)
WS_DECLARE_CLASS(WSPathPermission)

#define WSARRAYOFPATHPERMISSION_FIELDS(F) \
    F(WSObjList<WSPathPermission>, PathPermissions, setPathPermissions, "PathPermission")

class WSArrayOfPathPermission : public WSObject
{
    WS_RECORD(WSArrayOfPathPermission, WSARRAYOFPATHPERMISSION_FIELDS)

public:
    WS_BITMAP(1)
};
