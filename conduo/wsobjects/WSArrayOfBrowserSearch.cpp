#include "WSArrayOfBrowserSearch.h"

#include "WSBrowserSearch.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfBrowserSearch, "ArrayOfBrowserSearch", WSShape::ListWrapper, WSARRAYOFBROWSERSEARCH_FIELDS)
