#include "WSBrowserSearch.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSBrowserSearch, "BrowserSearch", WSShape::Record, WSBROWSERSEARCH_FIELDS)
