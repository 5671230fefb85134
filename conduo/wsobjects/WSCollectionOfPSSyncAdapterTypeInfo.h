#pragma once
// The sync-adapter types of an account type, in reply order.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSSyncAdapterTypeInfo)
WS_DECLARE_CLASS(WSPSSyncAdapterTypeInfo)

#define WSCOLLECTIONOFPSSYNCADAPTERTYPEINFO_FIELDS(F) \
    F(WSObjList<WSPSSyncAdapterTypeInfo>, syncAdapterTypeInfos, setSyncAdapterTypeInfos, "syncAdapterTypeInfo")

class WSCollectionOfPSSyncAdapterTypeInfo : public WSObject
{
    WS_RECORD(WSCollectionOfPSSyncAdapterTypeInfo, WSCOLLECTIONOFPSSYNCADAPTERTYPEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
