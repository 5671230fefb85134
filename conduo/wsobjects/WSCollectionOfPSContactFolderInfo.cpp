#include "WSCollectionOfPSContactFolderInfo.h"

#include "WSPSContactFolderInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSContactFolderInfo, "CollectionOfPSContactFolderInfo", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSCONTACTFOLDERINFO_FIELDS)
