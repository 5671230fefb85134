#pragma once
// The installed packages, the reply of both installed-package calls.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPackageInfo)
WS_DECLARE_CLASS(WSPackageInfo)

#define WSCOLLECTIONOFPACKAGEINFO_FIELDS(F) \
    F(WSObjList<WSPackageInfo>, PackageInfos, setPackageInfos, "PackageInfo")

class WSCollectionOfPackageInfo : public WSObject
{
    WS_RECORD(WSCollectionOfPackageInfo, WSCOLLECTIONOFPACKAGEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
