#include "BookmarkSyncMac.h"

#include "WSBrowserBookmark.h"

BookmarkSyncMac::BookmarkSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

BookmarkSyncMac::~BookmarkSyncMac() = default;

void BookmarkSyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    clearCache();
}

const WSClassInfo* BookmarkSyncMac::itemClass() const
{
    return &WSBrowserBookmark::staticClassInfo();
}

qint64 BookmarkSyncMac::itemID(const WSObjectPtr& item) const
{
    const auto bookmark = wsDowncast<WSBrowserBookmark>(item);
    return bookmark ? bookmark->_ID() : 0;
}

int BookmarkSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

bool BookmarkSyncMac::same(const WSObjectPtr& item, const WSObjectPtr& otherItem)
{
    const auto backedUp = wsDowncast<WSBrowserBookmark>(item);
    const auto onPhone = wsDowncast<WSBrowserBookmark>(otherItem);
    return backedUp && onPhone && !backedUp->url().isNull() && !onPhone->url().isNull()
           && backedUp->url().compare(onPhone->url(), Qt::CaseInsensitive) == 0;
}

bool BookmarkSyncMac::answers(Optional operation) const
{
    return operation == Optional::NeedCompare || BaseSyncMac::answers(operation);
}
