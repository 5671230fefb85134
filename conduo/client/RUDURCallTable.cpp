#include "RUDURCallTable.h"

#include "RUDURCallDefinition.h"

#include "RUDURAccountsService.h"
#include "RUDURAppService.h"
#include "RUDURBrowserDataService.h"
#include "RUDURCalendarsService.h"
#include "RUDURCalllogService.h"
#include "RUDURClientDevicesService.h"
#include "RUDURContactsService.h"
#include "RUDURDiverseService.h"
#include "RUDURFileService.h"
#include "RUDURMediaService.h"
#include "RUDURMessageService.h"
#include "RUDURPlatformService.h"
#include "RUDURPowerManagerService.h"
#include "RUDURRingtoneService.h"
#include "RUDURUserDictionaryService.h"

namespace {

constexpr RUDURCallRow rows[] = {
    RUDUR_ACCOUNTS_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_APP_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_BROWSER_DATA_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_CALENDARS_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_CONTACTS_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_DIVERSE_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_CLIENT_DEVICES_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_CALLLOG_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_FILE_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_MEDIA_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_MESSAGE_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_PLATFORM_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_POWER_MANAGER_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_RINGTONE_SERVICE_CALLS(RUDUR_TABLE_ROW)
    RUDUR_USER_DICTIONARY_SERVICE_CALLS(RUDUR_TABLE_ROW)
};

} // namespace

std::span<const RUDURCallRow> RUDURCallTable()
{
    return rows;
}
