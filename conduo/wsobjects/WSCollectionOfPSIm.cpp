#include "WSCollectionOfPSIm.h"

#include "WSPSIm.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSIm, "CollectionOfPSIm", WSShape::ListWrapper, WSCOLLECTIONOFPSIM_FIELDS)
