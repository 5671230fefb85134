#pragma once
// The permissions that a package declares.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfPermissionInfo)
WS_DECLARE_CLASS(WSPermissionInfo)

#define WSARRAYOFPERMISSIONINFO_FIELDS(F) \
    F(WSObjList<WSPermissionInfo>, PermissionInfos, setPermissionInfos, "PermissionInfo")

class WSArrayOfPermissionInfo : public WSObject
{
    WS_RECORD(WSArrayOfPermissionInfo, WSARRAYOFPERMISSIONINFO_FIELDS)

public:
    WS_BITMAP(1)
};
