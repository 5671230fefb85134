#include "iPhoneMigrationCategoryTable.h"

#include "AppSettingIO.h"
#include "BaseSyncMac.h"
#include "BookmarkIO.h"
#include "BookmarkSyncPhone.h"
#include "CalendarIO.h"
#include "CalendarSyncPhone.h"
#include "CalllogIO.h"
#include "CalllogSyncPhone.h"
#include "ContactGroupSyncPhone.h"
#include "ContactIO.h"
#include "ContactSyncPhone.h"
#include "MessageIO.h"
#include "MessageSyncPhone.h"
#include "WallpaperIO.h"

namespace {

template<class IO>
iPhoneMigrationCategoryTable::IOMaker migrationIOMaker()
{
    return [](const std::shared_ptr<DCDevice>& device) -> std::shared_ptr<DeviceIO> {
        return DeviceIO::initWithDevice<IO>(device);
    };
}

template<class Store>
iPhoneMigrationCategoryTable::StoreMaker migrationStoreMaker()
{
    return [](const std::shared_ptr<DeviceIO>& io) -> std::shared_ptr<BaseSyncAction> {
        return std::make_shared<Store>(io);
    };
}

} // namespace

iPhoneMigrationCategoryTable iPhoneMigrationCategoryTable::defaults()
{
    iPhoneMigrationCategoryTable table;
    table.makeIO[std::size_t(iPhoneMigrationIO::Contact)] = migrationIOMaker<ContactIO>();
    table.makeIO[std::size_t(iPhoneMigrationIO::Calllog)] = migrationIOMaker<CalllogIO>();
    table.makeIO[std::size_t(iPhoneMigrationIO::Calendar)] = migrationIOMaker<CalendarIO>();
    table.makeIO[std::size_t(iPhoneMigrationIO::Message)] = migrationIOMaker<MessageIO>();
    table.makeIO[std::size_t(iPhoneMigrationIO::Wallpaper)] = migrationIOMaker<WallpaperIO>();
    table.makeIO[std::size_t(iPhoneMigrationIO::Bookmark)] = migrationIOMaker<BookmarkIO>();
    table.makeIO[std::size_t(iPhoneMigrationIO::Applist)] = migrationIOMaker<AppSettingIO>();

    table.categories = {
        {1, iPhoneMigrationIO::Contact, {}, migrationStoreMaker<ContactGroupSyncPhone>()},
        {2, iPhoneMigrationIO::Contact, {}, migrationStoreMaker<ContactSyncPhone>()},
        {9, iPhoneMigrationIO::Calllog, {}, migrationStoreMaker<CalllogSyncPhone>()},
        {3, iPhoneMigrationIO::Calendar, {}, migrationStoreMaker<CalendarSyncPhone>()},
        {4, iPhoneMigrationIO::Message, {}, migrationStoreMaker<MessageSyncPhone>()},
        {7, iPhoneMigrationIO::Wallpaper, {}, {}},
        {8, iPhoneMigrationIO::Bookmark, {}, migrationStoreMaker<BookmarkSyncPhone>()},
        {10, iPhoneMigrationIO::Applist, {}, {}},
    };

    table.resetSource = [](BaseSyncAction& source) {
        if (auto* backup = dynamic_cast<BaseSyncMac*>(&source))
            backup->resetDevice();
    };
    table.wireContacts = [](BaseSyncAction& contactStore, const std::shared_ptr<BaseSyncAction>& groupSource) {
        if (auto* contacts = dynamic_cast<ContactSyncPhone*>(&contactStore))
            contacts->setContactGroupSyncMac(groupSource);
    };
    table.checkShowAppliaction = [](DeviceIO& io) {
        auto* applist = dynamic_cast<AppSettingIO*>(&io);
        return applist && applist->checkShowAppliaction();
    };
    return table;
}
