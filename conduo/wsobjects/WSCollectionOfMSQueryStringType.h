#pragma once
// The column names or the selection arguments of a media query.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMSQueryStringType)
WS_DECLARE_CLASS(WSMSQueryStringType)

#define WSCOLLECTIONOFMSQUERYSTRINGTYPE_FIELDS(F) \
    F(WSObjList<WSMSQueryStringType>, MSQueryStringTypes, setMSQueryStringTypes, "MSQueryStringType")

class WSCollectionOfMSQueryStringType : public WSObject
{
    WS_RECORD(WSCollectionOfMSQueryStringType, WSCOLLECTIONOFMSQUERYSTRINGTYPE_FIELDS)

public:
    WS_BITMAP(1)
};
