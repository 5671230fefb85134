#include "PimCategories.h"

#include "AppSettingIO.h"
#include "AppSettingInfo.h"
#include "AppSettingSyncMac.h"
#include "AppSettingSyncPhone.h"
#include "BARCategoryTable.h"
#include "BookmarkIO.h"
#include "BookmarkSyncMac.h"
#include "BookmarkSyncPhone.h"
#include "BookmarkVeldra5IO.h"
#include "BookmarkVeldra5SyncMac.h"
#include "BookmarkVeldra5SyncPhone.h"
#include "CalendarIO.h"
#include "CalendarSyncMac.h"
#include "CalendarSyncPhone.h"
#include "MirelNotesIO.h"
#include "MirelNotesSyncMac.h"
#include "MirelNotesSyncPhone.h"

namespace {

template <class IO>
BARCategoryTable::IOMaker pimIOMaker()
{
    return [](const std::shared_ptr<DCDevice>& device) -> std::shared_ptr<DeviceIO> {
        return DeviceIO::initWithDevice<IO>(device);
    };
}

template <class Phone, class Mac>
BARCategoryTable::Pair pimPair(BARIOKind kind)
{
    return {kind,
            [](const std::shared_ptr<DeviceIO>& io) -> std::shared_ptr<BaseSyncPhone> { return std::make_shared<Phone>(io); },
            [](const std::shared_ptr<DeviceIO>& io) -> std::shared_ptr<BaseSyncMac> { return std::make_shared<Mac>(io); }};
}

} // namespace

void PimCategories::install(BARCategoryTable& table)
{
    table.makeIO[std::size_t(BARIOKind::Calendar)] = pimIOMaker<CalendarIO>();
    table.pairs[std::size_t(BARCategory::Calendar)] = pimPair<CalendarSyncPhone, CalendarSyncMac>(BARIOKind::Calendar);
    table.makeIO[std::size_t(BARIOKind::Bookmark)] = pimIOMaker<BookmarkIO>();
    table.pairs[std::size_t(BARCategory::Bookmark)] = pimPair<BookmarkSyncPhone, BookmarkSyncMac>(BARIOKind::Bookmark);
    table.makeIO[std::size_t(BARIOKind::BookmarkVeldra5)] = pimIOMaker<BookmarkVeldra5IO>();
    table.pairs[std::size_t(BARCategory::BookmarkVeldra5)] =
        pimPair<BookmarkVeldra5SyncPhone, BookmarkVeldra5SyncMac>(BARIOKind::BookmarkVeldra5);
    table.isFolderSupported = [](DeviceIO& io) {
        auto* bookmarks = dynamic_cast<BookmarkVeldra5IO*>(&io);
        return bookmarks && bookmarks->isFolderSupported();
    };
    table.makeIO[std::size_t(BARIOKind::AppSetting)] = pimIOMaker<AppSettingIO>();
    table.pairs[std::size_t(BARCategory::AppSetting)] =
        pimPair<AppSettingSyncPhone, AppSettingSyncMac>(BARIOKind::AppSetting);
    table.installedPackageNames = [](const std::shared_ptr<DCDevice>& device) {
        QStringList names;
        const auto io = DeviceIO::initWithDevice<AppSettingIO>(device);
        if (const auto entries = io ? io->getAllList() : std::nullopt) {
            for (const auto& entry : *entries)
                names.append(entry->packageName);
        }
        return names;
    };
    table.makeIO[std::size_t(BARIOKind::MirelNotes)] = pimIOMaker<MirelNotesIO>();
    table.pairs[std::size_t(BARCategory::MirelNotes)] =
        pimPair<MirelNotesSyncPhone, MirelNotesSyncMac>(BARIOKind::MirelNotes);
    table.isMirelBRServiceAvailable = [](DeviceIO& io) {
        auto* notes = dynamic_cast<MirelNotesIO*>(&io);
        return notes ? notes->isMirelBRServiceAvailable() : QString();
    };
}
