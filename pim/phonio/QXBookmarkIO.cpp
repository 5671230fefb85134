#include "QXBookmarkIO.h"

#include "DCDevice.h"
#include "PCLogControl.h"
#include "RUDURBrowserDataService.h"
#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"
#include "WSCollectionOfLong.h"
#include "WSFolderSupported.h"

namespace phonio {

namespace {

template <class Collection, class Item>
std::shared_ptr<Collection> oneBookmark(const std::shared_ptr<Item>& bookmark, void (Collection::*setList)(const typename WSObjList<Item>::Value&),
                       int listField)
{
    auto collection = std::make_shared<Collection>();
    if (bookmark) {
        (collection.get()->*setList)(QList<std::shared_ptr<Item>>{bookmark});
        markPresent(*collection, listField);
    }
    return collection;
}

} // namespace

std::any BookmarkIOCommon::removeRecord(qint64 id)
{
    WSCollectionOfLong body;
    body.setItems(QList<qint64>{id});
    markPresent(body, WSCollectionOfLong::kitems);
    const bool deleted = guarded<bool>([&](DCDevice& device, OBLError* error) {
        return RUDURBrowserDataServiceDeleteBookmarks(device, body, defaultTimeout, error);
    });
    return std::any(deleted);
}

bool BookmarkIOCommon::isFolderSupported()
{
    if (!dcDevice())
        return false;
    const auto answer = guarded<std::shared_ptr<WSFolderSupported>>([](DCDevice& device, OBLError* error) {
        return RUDURBrowserDataServiceIsFolderSupported(device, defaultTimeout, error);
    });
    return answer && answer->content();
}

double BookmarkIOCommon::getDeviceVersion()
{
    const std::shared_ptr<DCDevice> device = dcDevice();
    return device ? device->deviceVeldraVersion().toDouble() : 0.0;
}

void BookmarkIOCommon::logListFailure()
{
    if (const auto error = storedError())
        PCLogControl::outputLog("Pimora log: get all bookmarks APK fail: %s", qUtf8Printable(error->localizedDescription()));
}

std::unique_ptr<QXBookmarkIO> QXBookmarkIO::initWithDevice(const std::shared_ptr<DCDevice>& device)
{
    if (!device)
        return nullptr;
    std::unique_ptr<QXBookmarkIO> io(new QXBookmarkIO);
    if (!io->resetDevice(device))
        return nullptr;
    return io;
}

std::any QXBookmarkIO::getList()
{
    bool threw = false;
    auto list = guarded<std::shared_ptr<WSCollectionOfBrowserBookmark>>(
        [](DCDevice& device, OBLError* error) { return RUDURBrowserDataServiceGetAllBookmarks(device, defaultTimeout, error); },
        &threw);
    if (!threw)
        m_bookmarks = list;
    logListFailure();
    // A phone without bookmarks answers a collection without entries: an
    // empty list, not a failed read.
    if (!m_bookmarks)
        return {};
    const auto all = m_bookmarks->BookMarks().value_or(BookmarkList());
    BookmarkList withAddress;
    for (const auto& bookmark : all) {
        if (bookmark && !bookmark->url().isEmpty())
            withAddress.append(bookmark);
    }
    return withAddress;
}

bool QXBookmarkIO::isFolderSupported()
{
    return false;
}

std::any QXBookmarkIO::getRecord(qint64 id)
{
    if (!m_bookmarks)
        getList();
    if (!m_bookmarks)
        return {};
    for (const auto& bookmark : m_bookmarks->BookMarks().value_or(BookmarkList())) {
        if (bookmark && bookmark->_ID() == id)
            return bookmark;
    }
    return {};
}

std::any QXBookmarkIO::addRecord(const std::any& item)
{
    const auto body = oneBookmark(objectOf<WSBrowserBookmark>(item), &WSCollectionOfBrowserBookmark::setBookMarks,
                                  WSCollectionOfBrowserBookmark::kBookMarks);
    return anyOf(guarded<std::shared_ptr<WSCollectionOfBrowserBookmark>>([&](DCDevice& device, OBLError* error) {
        return RUDURBrowserDataServiceAddBookmarks(device, *body, defaultTimeout, error);
    }));
}

std::any QXBookmarkIO::editRecord(const std::any& item)
{
    const auto body = oneBookmark(objectOf<WSBrowserBookmark>(item), &WSCollectionOfBrowserBookmark::setBookMarks,
                                  WSCollectionOfBrowserBookmark::kBookMarks);
    return anyOf(guarded<std::shared_ptr<WSCollectionOfBrowserBookmark>>([&](DCDevice& device, OBLError* error) {
        return RUDURBrowserDataServiceUpdateBookmarks(device, *body, defaultTimeout, error);
    }));
}

std::unique_ptr<BookmarkIO5> BookmarkIO5::initWithDevice(const std::shared_ptr<DCDevice>& device)
{
    if (!device)
        return nullptr;
    std::unique_ptr<BookmarkIO5> io(new BookmarkIO5);
    if (!io->resetDevice(device))
        return nullptr;
    return io;
}

std::any BookmarkIO5::getList()
{
    bool threw = false;
    auto list = guarded<std::shared_ptr<WSCollectionOfBrowserBookmarkZelto>>(
        [](DCDevice& device, OBLError* error) {
            return RUDURBrowserDataServiceGetAllZeltoBookmarks(device, defaultTimeout, error);
        },
        &threw);
    if (!threw)
        m_bookmarks = list;
    logListFailure();
    // A phone without bookmarks answers a collection without entries: an
    // empty list, not a failed read.
    if (!m_bookmarks)
        return {};
    return m_bookmarks->ZeltoBookMarks().value_or(BookmarkList());
}

std::any BookmarkIO5::getRecord(qint64 id)
{
    if (!m_bookmarks)
        getList();
    if (!m_bookmarks)
        return {};
    for (const auto& bookmark : m_bookmarks->ZeltoBookMarks().value_or(BookmarkList())) {
        if (bookmark && bookmark->_ID() == id)
            return bookmark;
    }
    return {};
}

std::any BookmarkIO5::addRecord(const std::any& item)
{
    const auto body = oneBookmark(objectOf<WSBrowserBookmarkZelto>(item), &WSCollectionOfBrowserBookmarkZelto::setZeltoBookMarks,
                                  WSCollectionOfBrowserBookmarkZelto::kZeltoBookMarks);
    return anyOf(guarded<std::shared_ptr<WSCollectionOfBrowserBookmarkZelto>>([&](DCDevice& device, OBLError* error) {
        return RUDURBrowserDataServiceAddZeltoBookmarks(device, *body, defaultTimeout, error);
    }));
}

std::any BookmarkIO5::editRecord(const std::any& item)
{
    const auto body = oneBookmark(objectOf<WSBrowserBookmarkZelto>(item), &WSCollectionOfBrowserBookmarkZelto::setZeltoBookMarks,
                                  WSCollectionOfBrowserBookmarkZelto::kZeltoBookMarks);
    return anyOf(guarded<std::shared_ptr<WSCollectionOfBrowserBookmarkZelto>>([&](DCDevice& device, OBLError* error) {
        return RUDURBrowserDataServiceUpdateZeltoBookmarks(device, *body, defaultTimeout, error);
    }));
}

} // namespace phonio
