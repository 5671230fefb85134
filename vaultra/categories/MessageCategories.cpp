#include "MessageCategories.h"

#include "BARCategoryTable.h"
#include "CalllogIO.h"
#include "CalllogSyncMac.h"
#include "CalllogSyncPhone.h"
#include "MMSIO.h"
#include "MMSSyncMac.h"
#include "MMSSyncPhone.h"
#include "MessageIO.h"
#include "MessageSyncMac.h"
#include "MessageSyncPhone.h"
#include "WallpaperIO.h"
#include "WallpaperSyncMac.h"
#include "WallpaperSyncPhone.h"

namespace {

template <class IO, class Phone, class Mac>
void installMessageKind(BARCategoryTable& table, BARIOKind kind, BARCategory category)
{
    table.makeIO[std::size_t(kind)] = [](const std::shared_ptr<DCDevice>& device) -> std::shared_ptr<DeviceIO> {
        return DeviceIO::initWithDevice<IO>(device);
    };
    table.pairs[std::size_t(category)] = {
        kind,
        [](const std::shared_ptr<DeviceIO>& io) -> std::shared_ptr<BaseSyncPhone> { return std::make_shared<Phone>(io); },
        [](const std::shared_ptr<DeviceIO>& io) -> std::shared_ptr<BaseSyncMac> { return std::make_shared<Mac>(io); }};
}

} // namespace

void MessageCategories::install(BARCategoryTable& table)
{
    installMessageKind<MessageIO, MessageSyncPhone, MessageSyncMac>(table, BARIOKind::Message, BARCategory::Message);
    installMessageKind<MMSIO, MMSSyncPhone, MMSSyncMac>(table, BARIOKind::MMS, BARCategory::MMS);
    installMessageKind<CalllogIO, CalllogSyncPhone, CalllogSyncMac>(table, BARIOKind::Calllog, BARCategory::Calllog);
    installMessageKind<WallpaperIO, WallpaperSyncPhone, WallpaperSyncMac>(table, BARIOKind::Wallpaper,
                                                                          BARCategory::Wallpaper);
}
