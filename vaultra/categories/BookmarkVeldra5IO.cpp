#include "BookmarkVeldra5IO.h"

#include "WSPresence.h"

#include "DCDevice.h"
#include "DCError.h"
#include "RUDURBrowserDataService.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"
#include "WSCollectionOfLong.h"
#include "WSFolderSupported.h"

namespace {

std::shared_ptr<WSCollectionOfBrowserBookmarkZelto> zeltoCollection(const BookmarkVeldra5IO::BookmarkList& bookmarks)
{
    auto collection = std::make_shared<WSCollectionOfBrowserBookmarkZelto>();
    if (!bookmarks.isEmpty()) {
        collection->setZeltoBookMarks(bookmarks);
        WSPresence::flag(*collection, WSCollectionOfBrowserBookmarkZelto::kZeltoBookMarks);
    }
    return collection;
}

BookmarkVeldra5IO::BookmarkList zeltoBookmarksOf(const WSObjectList& items)
{
    BookmarkVeldra5IO::BookmarkList bookmarks;
    for (const WSObjectPtr& item : items) {
        if (auto bookmark = wsDowncast<WSBrowserBookmarkZelto>(item))
            bookmarks.append(bookmark);
    }
    return bookmarks;
}

} // namespace

bool BookmarkVeldra5IO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    DeviceIO::resetDevice(device);
    m_bookmarks.reset();
    return true;
}

bool BookmarkVeldra5IO::isFolderSupported()
{
    const auto reply = call<std::shared_ptr<WSFolderSupported>>([](DCDevice& d, OBLError* error) {
        return RUDURBrowserDataServiceIsFolderSupported(d, 0, error);
    });
    return reply && reply->content();
}

std::optional<BookmarkVeldra5IO::BookmarkList> BookmarkVeldra5IO::getBookmarks()
{
    m_bookmarks = call<std::shared_ptr<WSCollectionOfBrowserBookmarkZelto>>([](DCDevice& d, OBLError* error) {
        return RUDURBrowserDataServiceGetAllZeltoBookmarks(d, 0, error);
    });
    if (!m_bookmarks)
        return std::nullopt;
    return m_bookmarks->ZeltoBookMarks().value_or(BookmarkList());
}

std::shared_ptr<WSBrowserBookmarkZelto> BookmarkVeldra5IO::getBookmark(qint64 nID)
{
    if (!m_bookmarks)
        getBookmarks();
    if (!m_bookmarks)
        return nullptr;
    for (const auto& bookmark : m_bookmarks->ZeltoBookMarks().value_or(BookmarkList())) {
        if (bookmark && bookmark->_ID() == nID)
            return bookmark;
    }
    return nullptr;
}

std::optional<BookmarkVeldra5IO::BookmarkList> BookmarkVeldra5IO::addBookmarks(const BookmarkList& bookmarks)
{
    const auto body = zeltoCollection(bookmarks);
    const auto reply = call<std::shared_ptr<WSCollectionOfBrowserBookmarkZelto>>([&](DCDevice& d, OBLError* error) {
        return RUDURBrowserDataServiceAddZeltoBookmarks(d, *body, 0, error);
    });
    if (!reply)
        return std::nullopt;
    return reply->ZeltoBookMarks().value_or(BookmarkList());
}

std::optional<BookmarkVeldra5IO::BookmarkList> BookmarkVeldra5IO::updateBookmarks(const BookmarkList& bookmarks)
{
    const auto body = zeltoCollection(bookmarks);
    const auto reply = call<std::shared_ptr<WSCollectionOfBrowserBookmarkZelto>>([&](DCDevice& d, OBLError* error) {
        return RUDURBrowserDataServiceUpdateZeltoBookmarks(d, *body, 0, error);
    });
    if (!reply)
        return std::nullopt;
    return reply->ZeltoBookMarks().value_or(BookmarkList());
}

WSObjectPtr BookmarkVeldra5IO::getRecord(qint64 itemId)
{
    return wsUpcast(getBookmark(itemId));
}

DeviceIOResult BookmarkVeldra5IO::addRecord(const WSObjectPtr& item)
{
    const auto bookmark = wsDowncast<WSBrowserBookmarkZelto>(item);
    const auto reply = addBookmarks(bookmark ? BookmarkList{bookmark} : BookmarkList{});
    return reply ? DeviceIOResult::success(wsUpcast(zeltoCollection(*reply))) : DeviceIOResult::failure();
}

DeviceIOResult BookmarkVeldra5IO::editRecord(const WSObjectPtr& item)
{
    const auto bookmark = wsDowncast<WSBrowserBookmarkZelto>(item);
    const auto reply = updateBookmarks(bookmark ? BookmarkList{bookmark} : BookmarkList{});
    return reply ? DeviceIOResult::success(wsUpcast(zeltoCollection(*reply))) : DeviceIOResult::failure();
}

DeviceIOResult BookmarkVeldra5IO::removeRecord(qint64 itemId)
{
    // The root folders stay.
    if (itemId < 2)
        return DeviceIOResult::failure();
    WSCollectionOfLong ids;
    ids.setItems(QList<qint64>{itemId});
    WSPresence::flag(ids, WSCollectionOfLong::kitems);
    const bool removed = call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURBrowserDataServiceDeleteBookmarks(d, ids, 0, error);
    });
    return DeviceIOResult::success({}, removed);
}

WSObjectPtr BookmarkVeldra5IO::getList()
{
    return getBookmarks() ? wsUpcast(m_bookmarks) : nullptr;
}

DeviceIOResult BookmarkVeldra5IO::endSyncing(const QVariant&)
{
    return DeviceIOResult::failure();
}

DeviceIOResult BookmarkVeldra5IO::addBatch(const WSObjectList& items)
{
    const auto reply = addBookmarks(zeltoBookmarksOf(items));
    return reply ? DeviceIOResult::success(wsUpcast(zeltoCollection(*reply))) : DeviceIOResult::failure();
}

DeviceIOResult BookmarkVeldra5IO::editBatch(const WSObjectList& items)
{
    const auto reply = updateBookmarks(zeltoBookmarksOf(items));
    return reply ? DeviceIOResult::success(wsUpcast(zeltoCollection(*reply))) : DeviceIOResult::failure();
}
