#pragma once
// The phone's folder-capable bookmarks as a tree. A restored bookmark goes
// into the folder that matches its backed-up place, and folders missing on
// the phone are made before what they hold. Stamps are always 0.
#include "BaseSyncPhone.h"

#include "BookmarkTreeNode.h"

#include <functional>

class BookmarkVeldra5IO;

class BookmarkVeldra5SyncPhone : public BaseSyncPhone
{
public:
    explicit BookmarkVeldra5SyncPhone(std::shared_ptr<DeviceIO> io);
    ~BookmarkVeldra5SyncPhone() override;

    // Places the pending bookmarks under the root, pass after pass, each
    // under the leaf folder its parent id names; a bookmark must be a folder
    // or have a url. Placed ids go into treeDictionary (stamp 0); what has
    // no reachable folder is left out.
    static void buildTree(const BookmarkTreeNode::Ptr& root,
                          QList<std::shared_ptr<WSBrowserBookmarkZelto>> pending, SyncList& treeDictionary,
                          const std::function<void(const WSBrowserBookmarkZelto&)>& placed = {});

    std::optional<SyncList> getList() override;
    // The node of the phone tree (the root for its own id).
    WSObjectPtr get(qint64 nID) override;
    // Adds the node's bookmark with its missing ancestor folders.
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }

    // The bookmark sent to the phone: id >= 0 overwrites that phone
    // bookmark; a parent below 1 keeps the source's (0 becomes 1 on a phone
    // with folders).
    std::shared_ptr<WSBrowserBookmarkZelto> toWSBrowserBookmarkZelto(const WSBrowserBookmarkZelto& source, qint64 nID,
                                                                      qint64 parentID) const;

    bool isFolderSupported() const { return m_isFolderSupported; }
    const BookmarkTreeNode::Ptr& bootNode() const { return m_bootNode; }

    QString className() const override { return QStringLiteral("BookmarkVeldra5SyncPhone"); }

private:
    std::shared_ptr<BookmarkVeldra5IO> bookmarkIO() const;
    std::shared_ptr<WSBrowserBookmarkZelto> addMarkBook(const WSBrowserBookmarkZelto& source, qint64 parentID);

    bool m_isFolderSupported = false;
    BookmarkTreeNode::Ptr m_bootNode;
    std::optional<SyncList> m_treeDictionary;
};
