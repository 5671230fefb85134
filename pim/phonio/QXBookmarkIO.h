#pragma once
// The phone's browser bookmarks: QXBookmarkIO for phones whose UI version is
// below 5.5 (plain bookmarks, those with an address only), BookmarkIO5 for
// later phones (the maker browser's entries, folders included).
#include "QXDeviceIO.h"

class WSBrowserBookmark;
class WSBrowserBookmarkZelto;
class WSCollectionOfBrowserBookmark;
class WSCollectionOfBrowserBookmarkZelto;

namespace phonio {

class BookmarkIOCommon : public QXDeviceIO
{
public:
    // A bool in an any: true when the phone deleted the entry.
    std::any removeRecord(qint64 id) override;
    bool isFolderSupported() override;
    // The device's UI version; 0 without one.
    double getDeviceVersion() override;

protected:
    BookmarkIOCommon() = default;
    const char* lastErrorLogPrefix() const override { return "Pimora log: Bookmark APK error: "; }
    void logListFailure();
};

class QXBookmarkIO : public BookmarkIOCommon
{
public:
    using BookmarkList = QList<std::shared_ptr<WSBrowserBookmark>>;

    static std::unique_ptr<QXBookmarkIO> initWithDevice(const std::shared_ptr<DCDevice>& device);

    // A BookmarkList of the entries with an address, in the phone's order.
    std::any getList() override;
    // A WSBrowserBookmark of the last listing, with or without an address.
    std::any getRecord(qint64 id) override;
    // Of a WSBrowserBookmark: a WSCollectionOfBrowserBookmark.
    std::any addRecord(const std::any& bookmark) override;
    std::any editRecord(const std::any& bookmark) override;
    // No, whatever the phone's service says: the plain entries and calls
    // carry neither a folder flag nor a parent, so a plug-in that took the
    // folder road over them would read no tree and add nothing.
    bool isFolderSupported() override;

private:
    QXBookmarkIO() = default;
    std::shared_ptr<WSCollectionOfBrowserBookmark> m_bookmarks;
};

class BookmarkIO5 : public BookmarkIOCommon
{
public:
    using BookmarkList = QList<std::shared_ptr<WSBrowserBookmarkZelto>>;

    static std::unique_ptr<BookmarkIO5> initWithDevice(const std::shared_ptr<DCDevice>& device);

    // A BookmarkList of every entry, folders included, in the phone's order.
    std::any getList() override;
    std::any getRecord(qint64 id) override;
    // Of a WSBrowserBookmarkZelto: a WSCollectionOfBrowserBookmarkZelto.
    std::any addRecord(const std::any& bookmark) override;
    std::any editRecord(const std::any& bookmark) override;

private:
    BookmarkIO5() = default;
    std::shared_ptr<WSCollectionOfBrowserBookmarkZelto> m_bookmarks;
};

} // namespace phonio
