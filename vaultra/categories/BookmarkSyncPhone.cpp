#include "BookmarkSyncPhone.h"

#include "BookmarkIO.h"
#include "WSPresence.h"

#include "WSBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmark.h"

BookmarkSyncPhone::BookmarkSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

BookmarkSyncPhone::~BookmarkSyncPhone() = default;

std::shared_ptr<BookmarkIO> BookmarkSyncPhone::bookmarkIO() const
{
    return std::dynamic_pointer_cast<BookmarkIO>(deviceIO());
}

std::optional<SyncList> BookmarkSyncPhone::getList()
{
    const auto io = bookmarkIO();
    if (!io)
        return std::nullopt;
    m_dataDictionary.clear();
    const auto bookmarks = io->getBookmarks();
    if (!bookmarks)
        return std::nullopt;
    SyncList list;
    for (const auto& bookmark : *bookmarks) {
        list.insert(QString::number(bookmark->_ID()), qint64(0));
        m_dataDictionary.insert(bookmark->_ID(), bookmark);
    }
    return list;
}

WSObjectPtr BookmarkSyncPhone::get(qint64 nID)
{
    if (const auto cached = m_dataDictionary.value(nID))
        return wsUpcast(cached);
    const auto io = bookmarkIO();
    const auto bookmark = io ? io->getBookmark(nID) : nullptr;
    if (bookmark)
        m_dataDictionary.insert(nID, bookmark);
    return wsUpcast(bookmark);
}

std::shared_ptr<WSBrowserBookmark> BookmarkSyncPhone::newWSBrowserBookmark(const WSBrowserBookmark& source, qint64 nID)
{
    auto bookmark = std::make_shared<WSBrowserBookmark>();
    for (const int field : {WSBrowserBookmark::kurl, WSBrowserBookmark::ktitle}) {
        bookmark->setValueAt(field, source.valueAt(field));
        WSPresence::flag(*bookmark, field);
    }
    if (nID >= 0) {
        bookmark->set_ID(nID);
        WSPresence::flag(*bookmark, WSBrowserBookmark::k_ID);
    }
    return bookmark;
}

int BookmarkSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = bookmarkIO();
    const auto source = wsDowncast<WSBrowserBookmark>(item);
    if (!io || !source)
        return -1;
    const DeviceIOResult reply = io->addRecord(wsUpcast(newWSBrowserBookmark(*source, -1)));
    const auto added = wsDowncast<WSCollectionOfBrowserBookmark>(reply.object);
    return added && !added->BookMarks().value_or(BookmarkIO::BookmarkList()).isEmpty() ? 0 : -1;
}

int BookmarkSyncPhone::set(const WSObjectPtr& item, const QVariant&, qint64 nID)
{
    const auto io = bookmarkIO();
    const auto source = wsDowncast<WSBrowserBookmark>(item);
    if (!io || !source)
        return -1;
    io->editRecord(wsUpcast(newWSBrowserBookmark(*source, nID)));
    return 0;
}

int BookmarkSyncPhone::del(qint64 nID)
{
    const auto io = bookmarkIO();
    if (!io)
        return -1;
    io->removeRecord(nID);
    return 0;
}

qint64 BookmarkSyncPhone::addBatch(const WSObjectList& items)
{
    const auto io = bookmarkIO();
    if (!io)
        return -1;
    WSObjectList bookmarks;
    for (const WSObjectPtr& item : items) {
        if (const auto source = wsDowncast<WSBrowserBookmark>(item))
            bookmarks.append(wsUpcast(newWSBrowserBookmark(*source, -1)));
    }
    return io->addBatch(bookmarks) ? 0 : -1;
}

WSObjectPtr BookmarkSyncPhone::newEditItem(const WSObjectPtr& item, qint64 nID)
{
    const auto source = wsDowncast<WSBrowserBookmark>(item);
    return source ? wsUpcast(newWSBrowserBookmark(*source, nID)) : nullptr;
}

qint64 BookmarkSyncPhone::editBatch(const WSObjectList& items)
{
    const auto io = bookmarkIO();
    if (!io)
        return -1;
    return io->editBatch(items) ? 0 : -1;
}
