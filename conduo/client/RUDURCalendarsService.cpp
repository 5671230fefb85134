#include "RUDURCalendarsService.h"

#include "RUDURCallDefinition.h"

#include "WSCalendarPreparationResult.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSCalendar.h"
#include "WSCollectionOfPSContactsAccountInfo.h"
#include "WSPSCalendar.h"
#include "WSPSCurrentTime.h"
#include "WSPSLongIDs.h"
#include "WScalendarSyncAccountType.h"
#include "WScountOfRemovedContacts.h"
#include "WScountOfRemovedEvents.h"

RUDUR_CALENDARS_SERVICE_CALLS(RUDUR_DEFINE_CALL)
