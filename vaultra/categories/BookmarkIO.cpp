#include "BookmarkIO.h"

#include "WSPresence.h"

#include "DCDevice.h"
#include "DCError.h"
#include "RUDURBrowserDataService.h"
#include "WSBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfLong.h"

bool BookmarkIO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    DeviceIO::resetDevice(device);
    m_bookmarks.reset();
    return true;
}

std::optional<BookmarkIO::BookmarkList> BookmarkIO::getBookmarks()
{
    m_bookmarks = call<std::shared_ptr<WSCollectionOfBrowserBookmark>>([](DCDevice& d, OBLError* error) {
        return RUDURBrowserDataServiceGetAllBookmarks(d, 0, error);
    });
    if (!m_bookmarks)
        return std::nullopt;
    BookmarkList withAddress;
    for (const auto& bookmark : m_bookmarks->BookMarks().value_or(BookmarkList())) {
        if (bookmark && !bookmark->url().isEmpty())
            withAddress.append(bookmark);
    }
    return withAddress;
}

std::shared_ptr<WSBrowserBookmark> BookmarkIO::getBookmark(qint64 nID)
{
    if (!m_bookmarks)
        getBookmarks();
    if (!m_bookmarks)
        return nullptr;
    for (const auto& bookmark : m_bookmarks->BookMarks().value_or(BookmarkList())) {
        if (bookmark && bookmark->_ID() == nID)
            return bookmark;
    }
    return nullptr;
}

DeviceIOResult BookmarkIO::write(const WSObjectList& items, bool update)
{
    BookmarkList bookmarks;
    for (const WSObjectPtr& item : items) {
        if (auto bookmark = wsDowncast<WSBrowserBookmark>(item))
            bookmarks.append(bookmark);
    }
    WSCollectionOfBrowserBookmark body;
    if (!bookmarks.isEmpty()) {
        body.setBookMarks(bookmarks);
        WSPresence::flag(body, WSCollectionOfBrowserBookmark::kBookMarks);
    }
    const auto reply = call<std::shared_ptr<WSCollectionOfBrowserBookmark>>([&](DCDevice& d, OBLError* error) {
        return update ? RUDURBrowserDataServiceUpdateBookmarks(d, body, 0, error)
                      : RUDURBrowserDataServiceAddBookmarks(d, body, 0, error);
    });
    return reply ? DeviceIOResult::success(wsUpcast(reply)) : DeviceIOResult::failure();
}

WSObjectPtr BookmarkIO::getRecord(qint64 itemId)
{
    return wsUpcast(getBookmark(itemId));
}

DeviceIOResult BookmarkIO::addRecord(const WSObjectPtr& item)
{
    return write({item}, false);
}

DeviceIOResult BookmarkIO::editRecord(const WSObjectPtr& item)
{
    return write({item}, true);
}

DeviceIOResult BookmarkIO::removeRecord(qint64 itemId)
{
    WSCollectionOfLong ids;
    ids.setItems(QList<qint64>{itemId});
    WSPresence::flag(ids, WSCollectionOfLong::kitems);
    const bool removed = call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURBrowserDataServiceDeleteBookmarks(d, ids, 0, error);
    });
    return DeviceIOResult::success({}, removed);
}

WSObjectPtr BookmarkIO::getList()
{
    const auto bookmarks = getBookmarks();
    if (!bookmarks)
        return nullptr;
    auto collection = std::make_shared<WSCollectionOfBrowserBookmark>();
    collection->setBookMarks(*bookmarks);
    WSPresence::flag(*collection, WSCollectionOfBrowserBookmark::kBookMarks);
    return wsUpcast(collection);
}

DeviceIOResult BookmarkIO::endSyncing(const QVariant&)
{
    return DeviceIOResult::failure();
}

DeviceIOResult BookmarkIO::addBatch(const WSObjectList& items)
{
    return write(items, false);
}

DeviceIOResult BookmarkIO::editBatch(const WSObjectList& items)
{
    return write(items, true);
}
