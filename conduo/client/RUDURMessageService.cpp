#include "RUDURMessageService.h"

#include "RUDURCallDefinition.h"

#include "WSCollectionOfLong.h"
#include "WSCollectionOfMMSMessage.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSCollectionOfString.h"
#include "WSCountOfDeletedMessages.h"
#include "WSCountOfUpdatedMMSMsgs.h"
#include "WSCountOfUpdatedSMSMsgs.h"
#include "WSMMSMessage.h"
#include "WSSMSMessage.h"
#include "WSUploadPartFileResult.h"

RUDUR_MESSAGE_SERVICE_CALLS(RUDUR_DEFINE_CALL)
