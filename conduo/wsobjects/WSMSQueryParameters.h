#pragma once
// A query of the phone's media store (root "MSQueryParameters"): projection,
// selection with its arguments, order and paging.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMSQueryStringType)
WS_DECLARE_CLASS(WSMSQueryParameters)

#define WSMSQUERYPARAMETERS_FIELDS(F) \
    F(WSObj<WSCollectionOfMSQueryStringType>, columns,       setColumns,       "columns")       \
    F(WSInt,                                  limit,         setLimit,         "limit")         \
    F(WSInt,                                  offset,        setOffset,        "offset")        \
    F(WSText,                                 orderBy,       setOrderBy,       "orderBy")       \
    F(WSText,                                 selection,     setSelection,     "selection")     \
    F(WSObj<WSCollectionOfMSQueryStringType>, selectionArgs, setSelectionArgs, "selectionArgs")

class WSMSQueryParameters : public WSObject
{
    WS_RECORD(WSMSQueryParameters, WSMSQUERYPARAMETERS_FIELDS)

public:
    WS_BITMAP(1)
};
