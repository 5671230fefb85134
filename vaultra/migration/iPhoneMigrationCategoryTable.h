#pragma once
// How the migration manager builds a migration's objects: per category the
// phone IO it runs over, the backup source (reading the iPhone backup) and
// the phone-side store it writes to, each from a maker of the category's own
// code, and the few category-specific steps the manager takes on them.
// Tests put in a table of their own.
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class BaseSyncAction;
class DCDevice;
class DeviceIO;
class iTunesDataReader;

// The IO objects of a migration; contact groups share the contacts' IO.
enum class iPhoneMigrationIO { Contact, Calllog, Calendar, Message, Wallpaper, Bookmark, Applist };
inline constexpr std::size_t iPhoneMigrationIOCount = 7;

struct iPhoneMigrationCategoryTable
{
    using IOMaker = std::function<std::shared_ptr<DeviceIO>(const std::shared_ptr<DCDevice>& device)>;
    using SourceMaker = std::function<std::shared_ptr<BaseSyncAction>(const std::shared_ptr<DeviceIO>& io)>;
    using StoreMaker = std::function<std::shared_ptr<BaseSyncAction>(const std::shared_ptr<DeviceIO>& io)>;

    struct Category
    {
        int kind = 0;
        iPhoneMigrationIO io = iPhoneMigrationIO::Contact;
        SourceMaker makeSource;
        StoreMaker makeStore;
    };

    // An IO kind without a maker gets a plain DeviceIO.
    std::array<IOMaker, iPhoneMigrationIOCount> makeIO;
    // The record categories (kinds 1 to 4 and 7 to 10).
    QList<Category> categories;

    // A source kept from an earlier migration drops what it read.
    std::function<void(BaseSyncAction& source)> resetSource;
    // Gives a source the reader (again before every migration).
    std::function<void(BaseSyncAction& source, iTunesDataReader* reader)> setReader;
    // The contacts store learns the group source (kinds 2 and 1).
    std::function<void(BaseSyncAction& contactStore, const std::shared_ptr<BaseSyncAction>& groupSource)>
        wireContacts;
    // The wallpaper store (kind 7) before it is queued.
    std::function<void(BaseSyncAction& wallpaperStore, iTunesDataReader* reader, const QString& storageType,
                       bool overwrite)>
        prepareWallpaper;
    // The application-list store (kind 10) learns whether the user chose it.
    std::function<void(BaseSyncAction& applistStore, bool needCheck)> prepareApplist;
    // Whether the phone offers the application-list step, asked of its IO.
    std::function<bool(DeviceIO& applistIO)> checkShowAppliaction;

    // The table of the categories this build has.
    static iPhoneMigrationCategoryTable defaults();
};
