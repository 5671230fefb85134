#include "BookmarkSyncApple.h"

#include "AppleRecords.h"
#include "WSPresence.h"
#include "iTunesDataReader.h"

#include "WSBrowserBookmark.h"

BookmarkSyncApple::BookmarkSyncApple(std::shared_ptr<DeviceIO> io) : BookmarkSyncMac(std::move(io)) {}

BookmarkSyncApple::~BookmarkSyncApple() = default;

void BookmarkSyncApple::resetDevice()
{
    m_infoArray.reset();
}

std::optional<SyncList> BookmarkSyncApple::getList()
{
    m_infoArray.reset();
    if (m_iTunesDataReader)
        m_infoArray = m_iTunesDataReader->getBookMarks();
    return AppleRecords::positions(m_infoArray);
}

WSObjectPtr BookmarkSyncApple::get(qint64 nID)
{
    const auto record = AppleRecords::at(m_infoArray, nID);
    return record ? wsUpcast(buildBookmark(*record)) : nullptr;
}

std::shared_ptr<WSBrowserBookmark> BookmarkSyncApple::buildBookmark(const QVariantMap& record)
{
    // The folders stay behind: the bookmarks arrive flat.
    auto bookmark = std::make_shared<WSBrowserBookmark>();
    bookmark->setTitle(record.value(QStringLiteral("Title")).toString());
    WSPresence::flag(*bookmark, WSBrowserBookmark::ktitle);
    bookmark->setUrl(record.value(QStringLiteral("URL")).toString());
    WSPresence::flag(*bookmark, WSBrowserBookmark::kurl);
    return bookmark;
}

int BookmarkSyncApple::add(const WSObjectPtr&, const QVariant&)
{
    return 0;
}

int BookmarkSyncApple::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return 0;
}

int BookmarkSyncApple::del(qint64)
{
    return 0;
}
