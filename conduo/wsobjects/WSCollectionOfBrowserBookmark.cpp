#include "WSCollectionOfBrowserBookmark.h"

#include "WSBrowserBookmark.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfBrowserBookmark, "CollectionOfBrowserBookmark", WSShape::ListWrapper, WSCOLLECTIONOFBROWSERBOOKMARK_FIELDS)
