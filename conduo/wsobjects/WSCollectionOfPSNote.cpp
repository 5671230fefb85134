#include "WSCollectionOfPSNote.h"

#include "WSPSNote.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSNote, "CollectionOfPSNote", WSShape::ListWrapper, WSCOLLECTIONOFPSNOTE_FIELDS)
