#pragma once
// One bookmark or folder in the trees the bookmark plug-ins match: the
// phone's tree, a browser's tree and the saved tree of the last run. Nodes
// match by content and place (same()), never by ID.
#include <QList>
#include <QString>
#include <QtGlobal>

#include <any>
#include <memory>

class WSBrowserBookmark;
class WSBrowserBookmarkZelto;
class BookmarkTreeNode;
using BookmarkTreeNodePtr = std::shared_ptr<BookmarkTreeNode>;

class BookmarkTreeNode : public std::enable_shared_from_this<BookmarkTreeNode>
{
public:
    // A root: no bookmark, nId 1, parentId -1, a folder.
    static BookmarkTreeNodePtr initWithBookMark();
    // A folder-capable bookmark (parent and folder flag from it) or a flat one.
    static BookmarkTreeNodePtr initWithBookMark(const std::shared_ptr<WSBrowserBookmarkZelto>& bookmark);
    static BookmarkTreeNodePtr initWithBookMark(const std::shared_ptr<WSBrowserBookmark>& bookmark);

    BookmarkTreeNodePtr addSubNode(const std::shared_ptr<WSBrowserBookmarkZelto>& bookmark, qint64 sameItemIndex = -1);
    BookmarkTreeNodePtr addSubNode(const std::shared_ptr<WSBrowserBookmark>& bookmark, qint64 sameItemIndex = -1);
    // Appends node unless this node takes no children or node is a root;
    // an index of 1 or more becomes the node's sameItemIndex.
    void addSubTreeNode(const BookmarkTreeNodePtr& node, qint64 sameItemIndex = -1);
    // Takes node out of this node's children.
    void removeSubNode(const BookmarkTreeNodePtr& node);
    QList<BookmarkTreeNodePtr> allFolderLeafNode();
    void reOrderSubNodes() {}

    const QList<BookmarkTreeNodePtr>& children() const { return m_children; }
    BookmarkTreeNodePtr parentNode() const { return m_parent.lock(); }
    bool isLeaf() const { return m_children.isEmpty(); }
    // Depth: the root's index path has length 0.
    int indexPathLength() const;
    // Every node below, pre-order.
    QList<BookmarkTreeNodePtr> descendants() const;

    bool hasBookmark() const { return m_zelto || m_flat; }
    bool isFolderCapable() const { return bool(m_zelto); }
    const std::shared_ptr<WSBrowserBookmarkZelto>& zeltoBookmark() const { return m_zelto; }
    const std::shared_ptr<WSBrowserBookmark>& flatBookmark() const { return m_flat; }
    QString title() const;
    QString url() const;

    qint64 nId = 1;
    qint64 parentId = -1;
    bool isFolder = true;
    qint64 sameItemIndex = 1;
    bool isUsed = false;

    static bool same(const BookmarkTreeNodePtr& a, const BookmarkTreeNodePtr& b);
    static BookmarkTreeNodePtr getNode(const BookmarkTreeNodePtr& root, qint64 id);
    static BookmarkTreeNodePtr findNodeSame(const BookmarkTreeNodePtr& root, const BookmarkTreeNodePtr& node);
    // What findNodeSame answers for a folder, walking only
    // the branches along the folder's own place instead of the whole tree:
    // an add looks up each folder above the new entry, and a whole-tree walk
    // for each made a pass grow with the square of the tree.
    static BookmarkTreeNodePtr findFolderSame(const BookmarkTreeNodePtr& root, const BookmarkTreeNodePtr& folder);
    static BookmarkTreeNodePtr findNodeSameCheckUsed(const BookmarkTreeNodePtr& root, const BookmarkTreeNodePtr& node);
    static void allFolderLeafNode(const BookmarkTreeNodePtr& node, QList<BookmarkTreeNodePtr>* nodes);
    // The node an item of a bookmark store's edit list holds, or null.
    static BookmarkTreeNodePtr nodeOfItem(const std::any& item);
    // A bookmark store's answer to the state questions of the pass: -1 when
    // nothing was saved or the item has no match in the saved tree, 0 when
    // its match is a folder or has its title, 1 when it was renamed.
    static qint64 savedState(const std::any& saved, const std::any& item, const BookmarkTreeNodePtr& savedTree);

private:
    std::shared_ptr<WSBrowserBookmarkZelto> m_zelto;
    std::shared_ptr<WSBrowserBookmark> m_flat;
    QList<BookmarkTreeNodePtr> m_children;
    std::weak_ptr<BookmarkTreeNode> m_parent;
};
