#include "WSCollectionOfPSAccountInformation.h"

#include "WSPSAccountInformation.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSAccountInformation, "CollectionOfPSAccountInformation", WSShape::ListWrapper, WSCOLLECTIONOFPSACCOUNTINFORMATION_FIELDS)
