#pragma once
// The phone side of the maker's browser bookmarks with folders. The last
// listing is kept; single reads are answered from it. Ids 0 and 1 are the
// phone's root folders and are never deleted.
//
// Every call first clears lastError and keeps the call's error there; a
// failed call (or one that throws) answers none or false.
#include "PhoneCallIO.h"

#include <QList>

WS_DECLARE_CLASS(WSBrowserBookmarkZelto)
WS_DECLARE_CLASS(WSCollectionOfBrowserBookmarkZelto)

class BookmarkVeldra5IO : public PhoneCallIO
{
public:
    using BookmarkList = QList<std::shared_ptr<WSBrowserBookmarkZelto>>;

    BookmarkVeldra5IO() = default;

    bool resetDevice(const std::shared_ptr<DCDevice>& device) override;

    bool isFolderSupported();
    // Every bookmark and folder; none on failure.
    std::optional<BookmarkList> getBookmarks();
    std::shared_ptr<WSBrowserBookmarkZelto> getBookmark(qint64 nID);
    // The phone's copies of what was added or updated; none on failure.
    std::optional<BookmarkList> addBookmarks(const BookmarkList& bookmarks);
    std::optional<BookmarkList> updateBookmarks(const BookmarkList& bookmarks);

    // getList answers the WSCollectionOfBrowserBookmarkZelto of the listing;
    // removeRecord a boolean value (no request for ids below 2).
    WSObjectPtr getRecord(qint64 itemId) override;
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult removeRecord(qint64 itemId) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    WSObjectPtr getList() override;
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;

private:
    std::shared_ptr<WSCollectionOfBrowserBookmarkZelto> m_bookmarks;
};

using BookmarkVeldra5IOPtr = std::shared_ptr<BookmarkVeldra5IO>;
