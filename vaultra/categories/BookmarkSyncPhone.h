#pragma once
// Flat bookmarks on the phone (stamps 0): the store the transfer from an
// iPhone writes through.
#include "BaseSyncPhone.h"

#include <QHash>

class BookmarkIO;
WS_DECLARE_CLASS(WSBrowserBookmark)

class BookmarkSyncPhone : public BaseSyncPhone
{
public:
    explicit BookmarkSyncPhone(std::shared_ptr<DeviceIO> io);
    ~BookmarkSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return true; }
    bool supportEditBatch() override { return true; }
    qint64 addBatch(const WSObjectList& items) override;
    WSObjectPtr newEditItem(const WSObjectPtr& item, qint64 nID) override;
    qint64 editBatch(const WSObjectList& items) override;

    // Address and title, both flagged; the id when id >= 0.
    static std::shared_ptr<WSBrowserBookmark> newWSBrowserBookmark(const WSBrowserBookmark& source, qint64 nID);

    QString className() const override { return QStringLiteral("BookmarkSyncPhone"); }

private:
    std::shared_ptr<BookmarkIO> bookmarkIO() const;

    QHash<qint64, std::shared_ptr<WSBrowserBookmark>> m_dataDictionary;
};
