#include "iPhoneMigrationCategoryTable.h"

#include "AppSettingIO.h"
#include "ApplistSyncApple.h"
#include "ApplistSyncPhone.h"
#include "BaseSyncMac.h"
#include "BookmarkSyncApple.h"
#include "BookmarkIO.h"
#include "BookmarkSyncPhone.h"
#include "CalendarIO.h"
#include "CalendarSyncApple.h"
#include "CalendarSyncPhone.h"
#include "CalllogIO.h"
#include "CalllogSyncApple.h"
#include "CalllogSyncPhone.h"
#include "ContactGroupSyncApple.h"
#include "ContactGroupSyncPhone.h"
#include "ContactIO.h"
#include "ContactSyncApple.h"
#include "ContactSyncPhone.h"
#include "MessageIO.h"
#include "MessageSyncApple.h"
#include "MessageSyncPhone.h"
#include "WallpaperIO.h"
#include "WallpaperSyncApple.h"
#include "WallpaperSyncMigrationPhone.h"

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

template<class Source>
iPhoneMigrationCategoryTable::SourceMaker migrationSourceMaker()
{
    return [](const std::shared_ptr<DeviceIO>& io) -> std::shared_ptr<BaseSyncAction> {
        return std::make_shared<Source>(io);
    };
}

// The sources share no base that takes the reader: the first class that
// fits is given it.
template<class... Sources>
void migrationGiveReader(BaseSyncAction& source, iTunesDataReader* reader)
{
    (void)((dynamic_cast<Sources*>(&source) ? (dynamic_cast<Sources*>(&source)->setiTunesDataReader(reader), true)
                                            : false)
           || ...);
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

    // In the order the objects are made: contacts (with their groups), call
    // log, calendar, messages, wallpaper, bookmarks, application list.
    table.categories = {
        {2, iPhoneMigrationIO::Contact, migrationSourceMaker<ContactSyncApple>(),
         migrationStoreMaker<ContactSyncPhone>()},
        {1, iPhoneMigrationIO::Contact, migrationSourceMaker<ContactGroupSyncApple>(),
         migrationStoreMaker<ContactGroupSyncPhone>()},
        {9, iPhoneMigrationIO::Calllog, migrationSourceMaker<CalllogSyncApple>(),
         migrationStoreMaker<CalllogSyncPhone>()},
        {3, iPhoneMigrationIO::Calendar, migrationSourceMaker<CalendarSyncApple>(),
         migrationStoreMaker<CalendarSyncPhone>()},
        {4, iPhoneMigrationIO::Message, migrationSourceMaker<MessageSyncApple>(),
         migrationStoreMaker<MessageSyncPhone>()},
        {7, iPhoneMigrationIO::Wallpaper, migrationSourceMaker<WallpaperSyncApple>(),
         migrationStoreMaker<WallpaperSyncMigrationPhone>()},
        {8, iPhoneMigrationIO::Bookmark, migrationSourceMaker<BookmarkSyncApple>(),
         migrationStoreMaker<BookmarkSyncPhone>()},
        {10, iPhoneMigrationIO::Applist, migrationSourceMaker<ApplistSyncApple>(),
         migrationStoreMaker<ApplistSyncPhone>()},
    };

    table.setReader = migrationGiveReader<ContactSyncApple, ContactGroupSyncApple, CalllogSyncApple,
                                          CalendarSyncApple, MessageSyncApple, WallpaperSyncApple,
                                          BookmarkSyncApple, ApplistSyncApple>;
    table.prepareWallpaper = [](BaseSyncAction& store, iTunesDataReader* reader, const QString& storageType,
                                bool overwrite) {
        if (auto* wallpaper = dynamic_cast<WallpaperSyncMigrationPhone*>(&store)) {
            wallpaper->setiTunesDataReader(reader);
            wallpaper->setStorageType(storageType);
            wallpaper->setOverWrite(overwrite);
        }
    };
    table.prepareApplist = [](BaseSyncAction& store, bool needCheck) {
        if (auto* applist = dynamic_cast<ApplistSyncPhone*>(&store))
            applist->setIsNeedCheck(needCheck);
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
