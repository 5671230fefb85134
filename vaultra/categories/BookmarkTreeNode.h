#pragma once
// A node of a bookmark folder tree rebuilt from the phone's flat list of
// folder-capable bookmarks: a root (no bookmark, id 1, or 0 on a phone
// without folders) and one node per placed bookmark, children in order.
// Nodes travel through the stores as items, so the node is an item class.
#include "WSObject.h"

#include <QList>

#include <memory>

WS_DECLARE_CLASS(BookmarkTreeNode)
WS_DECLARE_CLASS(WSBrowserBookmarkZelto)

class BookmarkTreeNode : public WSObject, public std::enable_shared_from_this<BookmarkTreeNode>
{
public:
    using Ptr = std::shared_ptr<BookmarkTreeNode>;

    BookmarkTreeNode();
    static const WSClassInfo& staticClassInfo();

    // A node for the bookmark; a root node for none.
    static Ptr initWithBookMark(const std::shared_ptr<WSBrowserBookmarkZelto>& bookmark);

    // The root when same(root, node), else the first node below it (depth
    // first, parents before children) that is, else none.
    static Ptr findNodeSame(const Ptr& root, const Ptr& node);
    // The root when its nId is id, else the first node below it with that id.
    static Ptr getNode(const Ptr& root, qint64 nId);
    // Same depth, same kind, same folder title or url (letter case aside),
    // same sameItemIndex, and parents that are the same in turn.
    static bool same(const Ptr& a, const Ptr& b);

    Ptr addSubNode(const std::shared_ptr<WSBrowserBookmarkZelto>& bookmark, qint64 sameItemIndex = -1);
    // The folder nodes without children at or below this one, depth first.
    QList<Ptr> allFolderLeafNode();
    QList<Ptr> descendants();
    int depth() const;

    qint64 nId = 1;
    qint64 parentId = -1;
    bool isFolder = true;
    std::shared_ptr<WSBrowserBookmarkZelto> bookmark;
    qint64 sameItemIndex = 1;
    bool isUsed = false;

    const QList<Ptr>& children() const { return m_children; }
    Ptr parent() const { return m_parent.lock(); }

private:
    QList<Ptr> m_children;
    std::weak_ptr<BookmarkTreeNode> m_parent;
};
