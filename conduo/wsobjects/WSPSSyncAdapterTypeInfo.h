#pragma once
// One sync-adapter type of the phone.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSSyncAdapterTypeInfo)

#define WSPSSYNCADAPTERTYPEINFO_FIELDS(F) \
    F(WSText, accounttype,       setAccounttype,       "accounttype")       \
    F(WSText, authority,         setAuthority,         "authority")         \
    F(WSBool, isUserVisible,     setIsUserVisible,     "isUserVisible")     \
    F(WSBool, supportsUploading, setSupportsUploading, "supportsUploading")

class WSPSSyncAdapterTypeInfo : public WSObject
{
    WS_RECORD(WSPSSyncAdapterTypeInfo, WSPSSYNCADAPTERTYPEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
