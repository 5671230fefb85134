#pragma once
// ContactsService: Raw contacts, aggregated contacts, groups, blocked numbers, contact folders, group mappings and sync
// control items, with the same synchronisation cycle as the calendars; two debugging members answer text.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSAddContentResult)
WS_DECLARE_CLASS(WSArrayOfString)
WS_DECLARE_CLASS(WSCollectionOfMyIDLong)
WS_DECLARE_CLASS(WSCollectionOfPSBlockedNumber)
WS_DECLARE_CLASS(WSCollectionOfPSContact)
WS_DECLARE_CLASS(WSCollectionOfPSContactFolderInfo)
WS_DECLARE_CLASS(WSCollectionOfPSContactsAccountInfo)
WS_DECLARE_CLASS(WSCollectionOfPSRawContact)
WS_DECLARE_CLASS(WSCollectionOfPSRawContactMetaData)
WS_DECLARE_CLASS(WSCollectionOfSyncControlItem)
WS_DECLARE_CLASS(WSGroupInfo)
WS_DECLARE_CLASS(WSNewMappingId)
WS_DECLARE_CLASS(WSPSContact)
WS_DECLARE_CLASS(WSPSContactGroup)
WS_DECLARE_CLASS(WSPSCurrentTime)
WS_DECLARE_CLASS(WSPSRawContact)
WS_DECLARE_CLASS(WSRemoveContentResult)
WS_DECLARE_CLASS(WSRemoveMappingResult)
WS_DECLARE_CLASS(WScountOfDeletedRawContacts)
WS_DECLARE_CLASS(WSlastVersionOfContact)
WS_DECLARE_CLASS(WSlastVersionOfContactGroup)
WS_DECLARE_CLASS(WSpreparationResult)
WS_DECLARE_CLASS(WSremoveRawContactRetval)
WS_DECLARE_CLASS(WSsyncAccountType)

#define RUDUR_CONTACTS_SERVICE_CALLS(CALL)                                                                            \
    CALL(RUDURContactsServiceAddBlockedNumber, POST, "ContactsService/addBlockedNumber", "", (),                      \
         XML("blockedNumbers", WSCollectionOfPSBlockedNumber), Bool)                                                  \
    CALL(RUDURContactsServiceAddContactAccount, GET, "ContactsService/addContactAccount",                             \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), NoBody, Bool)                       \
    CALL(RUDURContactsServiceAddContactFolderInfos, POST, "ContactsService/addContactFolderInfos",                    \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)),                                     \
         XML("contactFolderInfos", WSCollectionOfPSContactFolderInfo), Bool)                                          \
    CALL(RUDURContactsServiceAddContactGroup, POST, "ContactsService/addContactGroup", "", (),                        \
         XML("PSContactGroup", WSObject), Object(WSPSContactGroup))                                                   \
    CALL(RUDURContactsServiceAddContentToMapping, POST, "ContactsService/addContentToMapping",                        \
         "accountName=%@&accountType=%@&mappingId=%qi", (Text(accountName), Text(accountType), Long(mappingId)),      \
         XML("GroupIDPairs", WSObject), Object(WSAddContentResult))                                                   \
    CALL(RUDURContactsServiceAddRawContact, POST, "ContactsService/addRawContact", "", (),                            \
         XML("PSRawContact", WSObject), Object(WSPSRawContact))                                                       \
    CALL(RUDURContactsServiceAddRawContacts, POST, "ContactsService/addRawContacts", "", (),                          \
         XML("rawContacts", WSCollectionOfPSRawContact), Object(WSCollectionOfPSRawContact))                          \
    CALL(RUDURContactsServiceAddRawContactsAsync, POST, "ContactsService/addRawContactsAsync",                        \
         "transactionUUID=%@&lastBatch=%@", (Text(transactionUUID), Bool(lastBatch)),                                 \
         XML("rawContacts", WSCollectionOfPSRawContact), Bool)                                                        \
    CALL(RUDURContactsServiceAddSyncControl, POST, "ContactsService/addSyncControl",                                  \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), XML("controlItems", WSObject),      \
         Bool)                                                                                                        \
    CALL(RUDURContactsServiceClearAllRawContacts, GET, "ContactsService/clearAllRawContacts",                         \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), NoBody, Bool)                       \
    CALL(RUDURContactsServiceCreateMapping, POST, "ContactsService/createMapping",                                    \
         "accountName=%@&accountType=%@&mappingName=%@", (Text(accountName), Text(accountType), Text(mappingName)),   \
         NoBody, Object(WSNewMappingId))                                                                              \
    CALL(RUDURContactsServiceDebugControlTablenames, GET, "ContactsService/debugControlTablenames", "", (), NoBody,   \
         Text)                                                                                                        \
    CALL(RUDURContactsServiceDebugTable, GET, "ContactsService/debugTable", "tablename=%@", (Text(tablename)),        \
         NoBody, Text)                                                                                                \
    CALL(RUDURContactsServiceDeleteSyncControl, POST, "ContactsService/deleteSyncControl",                            \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), XML("controlIDs", WSObject), Bool)  \
    CALL(RUDURContactsServiceEndSyncing, GET, "ContactsService/endSyncing", "", (), NoBody, Bool)                     \
    CALL(RUDURContactsServiceGetAllAccounts, GET, "ContactsService/getAllAccounts", "", (), NoBody,                   \
         Object(WSCollectionOfPSContactsAccountInfo))                                                                 \
    CALL(RUDURContactsServiceGetAllContactGroupIDs, GET, "ContactsService/getAllContactGroupIDs",                     \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), NoBody,                             \
         Object(WSCollectionOfMyIDLong))                                                                              \
    CALL(RUDURContactsServiceGetAllContactIDs, GET, "ContactsService/getAllContactIDs", "", (), NoBody,               \
         Object(WSCollectionOfMyIDLong))                                                                              \
    CALL(RUDURContactsServiceGetAllMapping, GET, "ContactsService/getAllMapping", "accountName=%@&accountType=%@",    \
         (Text(accountName), Text(accountType)), NoBody, Object(WSCollectionOfMyIDLong))                              \
    CALL(RUDURContactsServiceGetBlockedNumber, GET, "ContactsService/getBlockedNumber", "", (), NoBody,               \
         Object(WSCollectionOfPSBlockedNumber))                                                                       \
    CALL(RUDURContactsServiceGetContact, GET, "ContactsService/getContact", "contactId=%qi", (Long(contactId)),       \
         NoBody, Object(WSPSContact))                                                                                 \
    CALL(RUDURContactsServiceGetContactFolderInfos, GET, "ContactsService/getContactFolderInfos",                     \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), NoBody,                             \
         Object(WSCollectionOfPSContactFolderInfo))                                                                   \
    CALL(RUDURContactsServiceGetContactGroup, GET, "ContactsService/getContactGroup", "groupId=%qi",                  \
         (Long(groupId)), NoBody, Object(WSPSContactGroup))                                                           \
    CALL(RUDURContactsServiceGetContacts, POST, "ContactsService/getContacts", "", (), XML("LongIDs", WSObject),      \
         Object(WSCollectionOfPSContact))                                                                             \
    CALL(RUDURContactsServiceGetCurrentTime, GET, "ContactsService/getCurrentTime", "", (), NoBody,                   \
         Object(WSPSCurrentTime))                                                                                     \
    CALL(RUDURContactsServiceGetLastUpdateTimeOfRawContacts, GET, "ContactsService/getLastUpdateTimeOfRawContacts",   \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), NoBody, Text)                       \
    CALL(RUDURContactsServiceGetLastUpdateTimeOfRawContactsEx, GET,                                                   \
         "ContactsService/getLastUpdateTimeOfRawContactsEx", "accountName=%@&accountType=%@", (Text(accountName),     \
         Text(accountType)), NoBody, Text)                                                                            \
    CALL(RUDURContactsServiceGetMapping, GET, "ContactsService/getMapping",                                           \
         "accountName=%@&accountType=%@&mappingId=%qi", (Text(accountName), Text(accountType), Long(mappingId)),      \
         NoBody, Object(WSGroupInfo))                                                                                 \
    CALL(RUDURContactsServiceGetMetaDataOfRawContacts, GET, "ContactsService/getMetaDataOfRawContacts",               \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), NoBody,                             \
         Object(WSCollectionOfPSRawContactMetaData))                                                                  \
    CALL(RUDURContactsServiceGetMetaDataOfRawContactsEx, GET, "ContactsService/getMetaDataOfRawContactsEx",           \
         "accountName=%@&accountType=%@&lastUpdateSince=%@", (Text(accountName), Text(accountType),                   \
         Text(lastUpdateSince)), NoBody, Object(WSCollectionOfPSRawContactMetaData))                                  \
    CALL(RUDURContactsServiceGetRawContact, GET, "ContactsService/getRawContact",                                     \
         "contactId=%qi&bIncludingMetadata=%@", (Long(contactId), Bool(bIncludingMetadata)), NoBody,                  \
         Object(WSPSRawContact))                                                                                      \
    CALL(RUDURContactsServiceGetRawContactMetaDatasInGroup, GET, "ContactsService/getRawContactMetaDatasInGroup",     \
         "groupId=%qi", (Long(groupId)), NoBody, Object(WSCollectionOfPSRawContactMetaData))                          \
    CALL(RUDURContactsServiceGetRawContacts, POST, "ContactsService/getRawContacts", "bIncludingMetadata=%@",         \
         (Bool(bIncludingMetadata)), XML("LongIDs", WSCollectionOfMyIDLong), Object(WSCollectionOfPSRawContact))      \
    CALL(RUDURContactsServiceGetRawContactsInGroup, GET, "ContactsService/getRawContactsInGroup",                     \
         "groupId=%qi&bIncludingMetadata=%@", (Long(groupId), Bool(bIncludingMetadata)), NoBody,                      \
         Object(WSCollectionOfPSRawContact))                                                                          \
    CALL(RUDURContactsServiceGetSyncAccountType, GET, "ContactsService/getSyncAccountType", "", (), NoBody,           \
         Object(WSsyncAccountType))                                                                                   \
    CALL(RUDURContactsServiceGetSyncControl, GET, "ContactsService/getSyncControl", "accountName=%@&accountType=%@",  \
         (Text(accountName), Text(accountType)), NoBody, Object(WSCollectionOfSyncControlItem))                       \
    CALL(RUDURContactsServiceGetTracingInfo, GET, "ContactsService/getTracingInfo", "", (), NoBody, Text)             \
    CALL(RUDURContactsServiceGetUUIDOfCurrentAsyncTransaction, GET,                                                   \
         "ContactsService/getUUIDOfCurrentAsyncTransaction", "", (), NoBody, Text)                                    \
    CALL(RUDURContactsServiceInformSyncedContactIDs, POST, "ContactsService/informSyncedContactIDs", "", (),          \
         Raw("text/plain"), Bool)                                                                                     \
    CALL(RUDURContactsServicePrepareForSyncing, POST, "ContactsService/prepareForSyncing",                            \
         "accountName=%@&accountType=%@&clearContacts=%@", (Text(accountName), Text(accountType),                     \
         Bool(clearContacts)), NoBody, Object(WSpreparationResult))                                                   \
    CALL(RUDURContactsServiceService_wadl, GET, "ContactsService/service.wadl", "", (), NoBody, Text)                 \
    CALL(RUDURContactsServiceRemoveContactGroup, POST, "ContactsService/removeContactGroup", "ContactGroupID=%qi",    \
         (Long(contactGroupID)), NoBody, Object(WSlastVersionOfContactGroup))                                         \
    CALL(RUDURContactsServiceRemoveMapping, POST, "ContactsService/removeMapping",                                    \
         "accountName=%@&accountType=%@&mappingId=%qi", (Text(accountName), Text(accountType), Long(mappingId)),      \
         NoBody, Object(WSRemoveMappingResult))                                                                       \
    CALL(RUDURContactsServiceRemoveMappingContents, POST, "ContactsService/removeMappingContents",                    \
         "accountName=%@&accountType=%@&mappingId=%qi", (Text(accountName), Text(accountType), Long(mappingId)),      \
         NoBody, Object(WSRemoveContentResult))                                                                       \
    CALL(RUDURContactsServiceRemoveRawContact, POST, "ContactsService/removeRawContact", "rawContactId=%qi",          \
         (Long(rawContactId)), NoBody, Object(WSremoveRawContactRetval))                                              \
    CALL(RUDURContactsServiceRemoveRawContacts, POST, "ContactsService/removeRawContacts", "", (),                    \
         XML("rawContactIds", WSObject), Object(WScountOfDeletedRawContacts))                                         \
    CALL(RUDURContactsServiceSetOperationSizeOfAsyncTransaction, GET,                                                 \
         "ContactsService/setOperationSizeOfAsyncTransaction", "operationSize=%d", (Int(operationSize)), NoBody,      \
         Bool)                                                                                                        \
    CALL(RUDURContactsServiceUpdateContactGroup, POST, "ContactsService/updateContactGroup", "", (),                  \
         XML("PSContactGroup", WSObject), Text)                                                                       \
    CALL(RUDURContactsServiceUpdateRawContact, POST, "ContactsService/updateRawContact", "fullUpdate=%@",             \
         (Bool(fullUpdate)), XML("PSRawContact", WSObject), Object(WSlastVersionOfContact))                           \
    CALL(RUDURContactsServiceUpdateRawContacts, POST, "ContactsService/updateRawContacts", "fullUpdate=%@",           \
         (Bool(fullUpdate)), XML("rawContacts", WSObject), Object(WSArrayOfString))                                   \
    CALL(RUDURContactsServiceUpdateRawContactsAsync, POST, "ContactsService/updateRawContactsAsync",                  \
         "fullUpdate=%@&transactionUUID=%@&lastBatch=%@", (Bool(fullUpdate), Text(transactionUUID),                   \
         Bool(lastBatch)), XML("rawContacts", WSCollectionOfPSRawContact), Bool)                                      \
    CALL(RUDURContactsServiceUpdateRawContactsEx, POST, "ContactsService/updateRawContactsEx", "fullUpdate=%@",       \
         (Bool(fullUpdate)), XML("rawContacts", WSCollectionOfPSRawContact),                                          \
         Object(WSCollectionOfPSRawContactMetaData))                                                                  \
    CALL(RUDURContactsServiceUpdateSyncControl, POST, "ContactsService/updateSyncControl",                            \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), XML("controlItems", WSObject),      \
         Bool)

RUDUR_CONTACTS_SERVICE_CALLS(RUDUR_DECLARE_CALL)
