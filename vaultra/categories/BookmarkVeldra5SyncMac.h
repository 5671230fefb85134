#pragma once
// The backed-up folder-capable bookmarks: folder "BookmarkVeldra5", one
// bookmark per item file (root element "WSBrowserBookmarkZelto"), rebuilt
// into a tree so that a bookmark is matched by its place in it. A backup
// with folders restored to a phone without them is flattened.
#include "BaseSyncMac.h"

#include "BookmarkTreeNode.h"

class BookmarkVeldra5SyncMac : public BaseSyncMac
{
public:
    explicit BookmarkVeldra5SyncMac(std::shared_ptr<DeviceIO> io);
    ~BookmarkVeldra5SyncMac() override;

    QString getModelName() const override { return QStringLiteral("BookmarkVeldra5"); }
    QString getHtmlName() const override { return QStringLiteral("WSBrowserBookmarkZelto"); }
    void resetDevice() override;

    std::shared_ptr<WSBrowserBookmarkZelto> getData(qint64 nID);
    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    // Items are tree nodes; their bookmarks are filed.
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool answers(Optional operation) const override;
    bool needCompare() override { return true; }

    const BookmarkTreeNode::Ptr& bootNode() const { return m_bootNode; }

    QString className() const override { return QStringLiteral("BookmarkVeldra5SyncMac"); }

protected:
    const WSClassInfo* itemClass() const override;

private:
    // The backup's own folder support, from its device record; false
    // without a readable one.
    bool backupSupportsFolders() const;

    BookmarkTreeNode::Ptr m_bootNode;
    SyncList m_treeDictionary;
};
