#include "WSCollectionOfBrowserBookmarkZelto.h"

#include "WSBrowserBookmarkZelto.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfBrowserBookmarkZelto, "CollectionOfBrowserBookmarkZelto", WSShape::ListWrapper, WSCOLLECTIONOFBROWSERBOOKMARKZELTO_FIELDS)
