#pragma once
// The phone side of flat bookmarks (no folders). The last listing is kept;
// single reads are answered from it. Used by the transfer from an iPhone.
#include "PhoneCallIO.h"

#include <QList>

WS_DECLARE_CLASS(WSBrowserBookmark)
WS_DECLARE_CLASS(WSCollectionOfBrowserBookmark)

class BookmarkIO : public PhoneCallIO
{
public:
    using BookmarkList = QList<std::shared_ptr<WSBrowserBookmark>>;

    BookmarkIO() = default;

    bool resetDevice(const std::shared_ptr<DCDevice>& device) override;

    // The bookmarks that have an address; none on failure.
    std::optional<BookmarkList> getBookmarks();
    std::shared_ptr<WSBrowserBookmark> getBookmark(qint64 nID);

    // getList answers a WSCollectionOfBrowserBookmark of the bookmarks with
    // an address; writes answer the phone's collection.
    WSObjectPtr getRecord(qint64 itemId) override;
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult removeRecord(qint64 itemId) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    WSObjectPtr getList() override;
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;

private:
    DeviceIOResult write(const WSObjectList& items, bool update);

    std::shared_ptr<WSCollectionOfBrowserBookmark> m_bookmarks;
};
