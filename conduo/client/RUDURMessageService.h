#pragma once
// MessageService: Text and multimedia messages: ids, lists, single messages, adding, updating, deleting, sending,
// dividing a text into parts, and uploading the file of a multimedia part.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSCollectionOfLong)
WS_DECLARE_CLASS(WSCollectionOfMMSMessage)
WS_DECLARE_CLASS(WSCollectionOfSMSMessage)
WS_DECLARE_CLASS(WSCollectionOfString)
WS_DECLARE_CLASS(WSCountOfDeletedMessages)
WS_DECLARE_CLASS(WSCountOfUpdatedMMSMsgs)
WS_DECLARE_CLASS(WSCountOfUpdatedSMSMsgs)
WS_DECLARE_CLASS(WSMMSMessage)
WS_DECLARE_CLASS(WSSMSMessage)
WS_DECLARE_CLASS(WSUploadPartFileResult)

#define RUDUR_MESSAGE_SERVICE_CALLS(CALL)                                                                             \
    CALL(RUDURMessageServiceAddMMSMessages, POST, "MessageService/addMMSMessages", "", (),                            \
         XML("MMSMsgs", WSCollectionOfMMSMessage), Object(WSCollectionOfMMSMessage))                                  \
    CALL(RUDURMessageServiceAddSMSMessages, POST, "MessageService/addSMSMessages", "", (),                            \
         XML("SMSMsgs", WSCollectionOfSMSMessage), Object(WSCollectionOfLong))                                        \
    CALL(RUDURMessageServiceDeleteMessages, POST, "MessageService/deleteMessages", "isSMS=%@", (Bool(isSMS)),         \
         XML("CollectionOfLong", WSCollectionOfLong), Object(WSCountOfDeletedMessages))                               \
    CALL(RUDURMessageServiceDivideMessage, GET, "MessageService/divideMessage", "message=%@", (Text(message)),        \
         NoBody, Object(WSCollectionOfString))                                                                        \
    CALL(RUDURMessageServiceGetAllMMSMessageIDs, GET, "MessageService/getAllMMSMessageIDs", "", (), NoBody,           \
         Object(WSCollectionOfLong))                                                                                  \
    CALL(RUDURMessageServiceGetAllSMSMessageIDs, GET, "MessageService/getAllSMSMessageIDs", "", (), NoBody,           \
         Object(WSCollectionOfLong))                                                                                  \
    CALL(RUDURMessageServiceGetAllSMSMessages, GET, "MessageService/getAllSMSMessages", "", (), NoBody,               \
         Object(WSCollectionOfSMSMessage))                                                                            \
    CALL(RUDURMessageServiceGetMMSMessage, GET, "MessageService/getMMSMessage", "id=%qi", (Long(_id)), NoBody,        \
         Object(WSMMSMessage))                                                                                        \
    CALL(RUDURMessageServiceGetSMSMessage, GET, "MessageService/getSMSMessage", "id=%qi", (Long(_id)), NoBody,        \
         Object(WSSMSMessage))                                                                                        \
    CALL(RUDURMessageServiceGetSMSMessages, POST, "MessageService/getSMSMessages", "", (),                            \
         XML("CollectionOfLong", WSCollectionOfLong), Object(WSCollectionOfSMSMessage))                               \
    CALL(RUDURMessageServiceSendShortMessage, GET, "MessageService/sendShortMessage", "destination=%@&message=%@",    \
         (Text(destination), Text(message)), NoBody, Text)                                                            \
    CALL(RUDURMessageServiceService_wadl, GET, "MessageService/service.wadl", "", (), NoBody, Text)                   \
    CALL(RUDURMessageServiceUpdateMMSMessages, POST, "MessageService/updateMMSMessages", "", (),                      \
         XML("MMSMsgs", WSCollectionOfMMSMessage), Object(WSCountOfUpdatedMMSMsgs))                                   \
    CALL(RUDURMessageServiceUpdateSMSMessages, POST, "MessageService/updateSMSMessages", "", (),                      \
         XML("SMSMsgs", WSCollectionOfSMSMessage), Object(WSCountOfUpdatedSMSMsgs))                                   \
    CALL(RUDURMessageServiceUploadFileToAppParts, POST, "MessageService/uploadFileToAppParts", "",                    \
         (HeaderLong("X-Pavex-Part-ID", partId)), Raw("application/octet-stream"), Object(WSUploadPartFileResult))

RUDUR_MESSAGE_SERVICE_CALLS(RUDUR_DECLARE_CALL)
