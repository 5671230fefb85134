#pragma once
// One entry of the browser history of visited addresses and searches.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBrowserSearch)

#define WSBROWSERSEARCH_FIELDS(F) \
    F(WSText, date,   setDate,   "date")   \
    F(WSText, search, setSearch, "search") \
    F(WSText, url,    setUrl,    "url")

class WSBrowserSearch : public WSObject
{
    WS_RECORD(WSBrowserSearch, WSBROWSERSEARCH_FIELDS)

public:
    WS_BITMAP(1)
};
