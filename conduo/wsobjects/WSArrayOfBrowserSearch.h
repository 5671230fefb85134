#pragma once
// The browser history of visited addresses and searches.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfBrowserSearch)
WS_DECLARE_CLASS(WSBrowserSearch)

#define WSARRAYOFBROWSERSEARCH_FIELDS(F) \
    F(WSObjList<WSBrowserSearch>, BrowserSearchs, setBrowserSearchs, "BrowserSearch")

class WSArrayOfBrowserSearch : public WSObject
{
    WS_RECORD(WSArrayOfBrowserSearch, WSARRAYOFBROWSERSEARCH_FIELDS)

public:
    WS_BITMAP(1)
};
