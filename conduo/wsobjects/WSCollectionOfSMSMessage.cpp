#include "WSCollectionOfSMSMessage.h"

#include "WSSMSMessage.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfSMSMessage, "CollectionOfSMSMessage", WSShape::ListWrapper,
                 WSCOLLECTIONOFSMSMESSAGE_FIELDS)
