#pragma once
// How the manager builds a job's objects: one IO per kind and a phone store
// and a Mac store per category, each from a maker of the category's own
// code. A category without makers takes no part: its tasks are counted and
// pass without moving anything. Tests put in a table of their own.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class BARManager;
class BaseSyncMac;
class BaseSyncPhone;
class DCDevice;
class DeviceIO;

// In the order in which the manager builds, starts and completes them.
enum class BARCategory {
    Contact,
    ContactGroup,
    BlockedNumber,
    Calendar,
    Bookmark,
    Message,
    MMS,
    Wallpaper,
    Calllog,
    AppSetting,
    MirelNotes,
    BookmarkVeldra5,
};
inline constexpr std::size_t BARCategoryCount = 12;

enum class BARIOKind { Contact, Calendar, Bookmark, Message, MMS, Wallpaper, Calllog, AppSetting, MirelNotes, BookmarkVeldra5 };
inline constexpr std::size_t BARIOKindCount = 10;

struct BARCategoryTable
{
    using IOMaker = std::function<std::shared_ptr<DeviceIO>(const std::shared_ptr<DCDevice>& device)>;
    using PhoneMaker = std::function<std::shared_ptr<BaseSyncPhone>(const std::shared_ptr<DeviceIO>& io)>;
    using MacMaker = std::function<std::shared_ptr<BaseSyncMac>(const std::shared_ptr<DeviceIO>& io)>;

    struct Pair
    {
        BARIOKind io = BARIOKind::Contact;
        PhoneMaker makePhone;
        MacMaker makeMac;
    };

    // A kind without a maker gets a plain DeviceIO.
    std::array<IOMaker, BARIOKindCount> makeIO;
    std::array<Pair, BARCategoryCount> pairs;

    // Runs once every store of a job is built (after the direction is set):
    // the contact phone store is given the contact-group Mac store in a
    // restore and none in a backup.
    std::function<void(BARManager& manager, bool isBackup)> wire;

    // Answers of IOs that later categories build; without one, the answer
    // is no (or nothing installed).
    std::function<bool(DeviceIO& bookmarkVeldra5IO)> isFolderSupported;
    std::function<QString(DeviceIO& mirelNotesIO)> isMirelBRServiceAvailable;
    std::function<QStringList(const std::shared_ptr<DCDevice>& device)> installedPackageNames;

    // The table of the categories this build has.
    static BARCategoryTable defaults();
};
