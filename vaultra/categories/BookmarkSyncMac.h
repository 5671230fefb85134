#pragma once
// Backed-up flat bookmarks: folder "Bookmark" (root element
// "WSBrowserBookmark"). A bookmark is the one of the same address, letter
// case aside. No job fills it; the iPhone transfer's bookmark source builds
// on it.
#include "BaseSyncMac.h"

class BookmarkSyncMac : public BaseSyncMac
{
public:
    explicit BookmarkSyncMac(std::shared_ptr<DeviceIO> io);
    ~BookmarkSyncMac() override;

    QString getModelName() const override { return QStringLiteral("Bookmark"); }
    QString getHtmlName() const override { return QStringLiteral("WSBrowserBookmark"); }
    void resetDevice() override;

    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool answers(Optional operation) const override;
    bool needCompare() override { return true; }

    QString className() const override { return QStringLiteral("BookmarkSyncMac"); }

protected:
    const WSClassInfo* itemClass() const override;
    qint64 itemID(const WSObjectPtr& item) const override;
};
