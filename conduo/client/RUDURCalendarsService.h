#pragma once
// CalendarsService: Calendars and their events, and a synchronisation cycle around them: prepare, batch writes in one request
// or as an asynchronous transaction named by a UUID, synced event ids as plain text, tracing, end; the
// phone's current time.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSCalendarPreparationResult)
WS_DECLARE_CLASS(WSCollectionOfPSCalEvent)
WS_DECLARE_CLASS(WSCollectionOfPSCalendar)
WS_DECLARE_CLASS(WSCollectionOfPSContactsAccountInfo)
WS_DECLARE_CLASS(WSPSCalendar)
WS_DECLARE_CLASS(WSPSCurrentTime)
WS_DECLARE_CLASS(WSPSLongIDs)
WS_DECLARE_CLASS(WScalendarSyncAccountType)
WS_DECLARE_CLASS(WScountOfRemovedContacts)
WS_DECLARE_CLASS(WScountOfRemovedEvents)

#define RUDUR_CALENDARS_SERVICE_CALLS(CALL)                                                                           \
    CALL(RUDURCalendarsServiceAddCalendar, POST, "CalendarsService/addCalendar", "", (),                              \
         XML("PSCalendar", WSObject), Object(WSPSCalendar))                                                           \
    CALL(RUDURCalendarsServiceAddCalendars, POST, "CalendarsService/addCalendars", "", (),                            \
         XML("PSCalcendarsList", WSObject), Object(WSCollectionOfPSCalendar))                                         \
    CALL(RUDURCalendarsServiceAddEvents, POST, "CalendarsService/addEvents", "", (),                                  \
         XML("PSEventsList", WSCollectionOfPSCalEvent), Object(WSCollectionOfPSCalEvent))                             \
    CALL(RUDURCalendarsServiceAddEventsAsync, POST, "CalendarsService/addEventsAsync",                                \
         "transactionUUID=%@&lastBatch=%@", (Text(transactionUUID), Bool(lastBatch)),                                 \
         XML("PSEventsList", WSCollectionOfPSCalEvent), Bool)                                                         \
    CALL(RUDURCalendarsServiceClearAllCalendars, GET, "CalendarsService/clearAllCalendars",                           \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), NoBody, Text)                       \
    CALL(RUDURCalendarsServiceEndSyncing, GET, "CalendarsService/endSyncing", "", (), NoBody, Bool)                   \
    CALL(RUDURCalendarsServiceGetAllAccounts, GET, "CalendarsService/getAllAccounts", "", (), NoBody,                 \
         Object(WSCollectionOfPSContactsAccountInfo))                                                                 \
    CALL(RUDURCalendarsServiceGetAllCalendars, GET, "CalendarsService/getAllCalendars",                               \
         "accountName=%@&accountType=%@&ownedOnly=%@", (Text(accountName), Text(accountType), Bool(ownedOnly)),       \
         NoBody, Object(WSCollectionOfPSCalendar))                                                                    \
    CALL(RUDURCalendarsServiceGetAllEvents, GET, "CalendarsService/getAllEvents", "calendarID=%qi&metadataOnly=%@",   \
         (Long(calendarID), Bool(metadataOnly)), NoBody, Object(WSCollectionOfPSCalEvent))                            \
    CALL(RUDURCalendarsServiceGetAllEventsEx, GET, "CalendarsService/getAllEventsEx",                                 \
         "calendarID=%qi&metadataOnly=%@&lastUpdateSince=%@", (Long(calendarID), Bool(metadataOnly),                  \
         Text(lastUpdateSince)), NoBody, Object(WSCollectionOfPSCalEvent))                                            \
    CALL(RUDURCalendarsServiceGetCalendar, GET, "CalendarsService/getCalendar", "calendarID=%qi",                     \
         (Long(calendarID)), NoBody, Object(WSPSCalendar))                                                            \
    CALL(RUDURCalendarsServiceGetCurrentTime, GET, "CalendarsService/getCurrentTime", "", (), NoBody,                 \
         Object(WSPSCurrentTime))                                                                                     \
    CALL(RUDURCalendarsServiceGetLastUpdateTimeOfAllEvents, GET, "CalendarsService/getLastUpdateTimeOfAllEvents",     \
         "calendarID=%qi&lastUpdateSince=%@", (Long(calendarID), Text(lastUpdateSince)), NoBody, Text)                \
    CALL(RUDURCalendarsServiceGetLastUpdateTimeOfAllEventsEx, GET,                                                    \
         "CalendarsService/getLastUpdateTimeOfAllEventsEx", "calendarID=%qi&lastUpdateSince=%@", (Long(calendarID),   \
         Text(lastUpdateSince)), NoBody, Text)                                                                        \
    CALL(RUDURCalendarsServiceGetSyncAccountType, GET, "CalendarsService/getSyncAccountType", "", (), NoBody,         \
         Object(WScalendarSyncAccountType))                                                                           \
    CALL(RUDURCalendarsServiceGetTracingInfo, GET, "CalendarsService/getTracingInfo", "", (), NoBody, Text)           \
    CALL(RUDURCalendarsServiceGetUUIDOfCurrentAsyncTransaction, GET,                                                  \
         "CalendarsService/getUUIDOfCurrentAsyncTransaction", "", (), NoBody, Text)                                   \
    CALL(RUDURCalendarsServiceInformSyncedEventIDs, POST, "CalendarsService/informSyncedEventIDs", "", (),            \
         Raw("text/plain"), Bool)                                                                                     \
    CALL(RUDURCalendarsServicePrepareForSyncing, POST, "CalendarsService/prepareForSyncing",                          \
         "accountName=%@&accountType=%@", (Text(accountName), Text(accountType)), NoBody,                             \
         Object(WSCalendarPreparationResult))                                                                         \
    CALL(RUDURCalendarsServiceService_wadl, GET, "CalendarsService/service.wadl", "", (), NoBody, Text)               \
    CALL(RUDURCalendarsServiceRemoveCalendar, POST, "CalendarsService/removeCalendar",                                \
         "accountName=%@&accountType=%@&calendarID=%qi&removePhysically=%@", (Text(accountName), Text(accountType),   \
         Long(calendarID), Bool(removePhysically)), NoBody, Text)                                                     \
    CALL(RUDURCalendarsServiceRemoveCalendars, POST, "CalendarsService/removeCalendars",                              \
         "accountName=%@&accountType=%@&removePhysically=%@", (Text(accountName), Text(accountType),                  \
         Bool(removePhysically)), XML("PSLongIDs", WSObject), Object(WScountOfRemovedContacts))                       \
    CALL(RUDURCalendarsServiceRemoveEvents, POST, "CalendarsService/removeEvents",                                    \
         "accountName=%@&accountType=%@&removePhysically=%@", (Text(accountName), Text(accountType),                  \
         Bool(removePhysically)), XML("PSLongIDs", WSPSLongIDs), Object(WScountOfRemovedEvents))                      \
    CALL(RUDURCalendarsServiceSetOperationSizeOfAsyncTransaction, GET,                                                \
         "CalendarsService/setOperationSizeOfAsyncTransaction", "operationSize=%d", (Int(operationSize)), NoBody,     \
         Bool)                                                                                                        \
    CALL(RUDURCalendarsServiceUpdateCalendar, POST, "CalendarsService/updateCalendar", "", (),                        \
         XML("PSCalendar", WSObject), Object(WSPSCalendar))                                                           \
    CALL(RUDURCalendarsServiceUpdateCalendars, POST, "CalendarsService/updateCalendars", "", (),                      \
         XML("PSCalcendarsList", WSObject), Object(WSCollectionOfPSCalendar))                                         \
    CALL(RUDURCalendarsServiceUpdateEvents, POST, "CalendarsService/updateEvents", "", (),                            \
         XML("PSEventsList", WSCollectionOfPSCalEvent), Object(WSCollectionOfPSCalEvent))                             \
    CALL(RUDURCalendarsServiceUpdateEventsAsync, POST, "CalendarsService/updateEventsAsync",                          \
         "transactionUUID=%@&lastBatch=%@", (Text(transactionUUID), Bool(lastBatch)),                                 \
         XML("PSEventsList", WSCollectionOfPSCalEvent), Bool)

RUDUR_CALENDARS_SERVICE_CALLS(RUDUR_DECLARE_CALL)
