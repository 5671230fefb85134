#include "BookmarkTreeNode.h"

#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"

BookmarkTreeNodePtr BookmarkTreeNode::initWithBookMark()
{
    return std::make_shared<BookmarkTreeNode>();
}

BookmarkTreeNodePtr BookmarkTreeNode::initWithBookMark(const std::shared_ptr<WSBrowserBookmarkZelto>& bookmark)
{
    auto node = std::make_shared<BookmarkTreeNode>();
    if (!bookmark)
        return node;
    node->m_zelto = bookmark;
    node->nId = bookmark->_ID();
    node->parentId = bookmark->parent();
    node->isFolder = bookmark->folder();
    return node;
}

BookmarkTreeNodePtr BookmarkTreeNode::initWithBookMark(const std::shared_ptr<WSBrowserBookmark>& bookmark)
{
    auto node = std::make_shared<BookmarkTreeNode>();
    if (!bookmark)
        return node;
    node->m_flat = bookmark;
    node->nId = bookmark->_ID();
    node->parentId = 0;
    node->isFolder = false;
    return node;
}

BookmarkTreeNodePtr BookmarkTreeNode::addSubNode(const std::shared_ptr<WSBrowserBookmarkZelto>& bookmark,
                                                 qint64 index)
{
    BookmarkTreeNodePtr node = initWithBookMark(bookmark);
    addSubTreeNode(node, index);
    return node;
}

BookmarkTreeNodePtr BookmarkTreeNode::addSubNode(const std::shared_ptr<WSBrowserBookmark>& bookmark, qint64 index)
{
    BookmarkTreeNodePtr node = initWithBookMark(bookmark);
    addSubTreeNode(node, index);
    return node;
}

void BookmarkTreeNode::addSubTreeNode(const BookmarkTreeNodePtr& node, qint64 index)
{
    // Only folders take children, and a root is never a child.
    if (!node || !node->hasBookmark() || !isFolder)
        return;
    if (index >= 1)
        node->sameItemIndex = index;
    node->m_parent = weak_from_this();
    m_children.append(node);
}

QList<BookmarkTreeNodePtr> BookmarkTreeNode::allFolderLeafNode()
{
    QList<BookmarkTreeNodePtr> nodes;
    allFolderLeafNode(shared_from_this(), &nodes);
    return nodes;
}

int BookmarkTreeNode::indexPathLength() const
{
    int length = 0;
    for (BookmarkTreeNodePtr up = parentNode(); up; up = up->parentNode())
        ++length;
    return length;
}

QList<BookmarkTreeNodePtr> BookmarkTreeNode::descendants() const
{
    QList<BookmarkTreeNodePtr> nodes;
    for (const BookmarkTreeNodePtr& child : m_children) {
        nodes.append(child);
        nodes.append(child->descendants());
    }
    return nodes;
}

QString BookmarkTreeNode::title() const
{
    if (m_zelto)
        return m_zelto->title();
    if (m_flat)
        return m_flat->title();
    return {};
}

QString BookmarkTreeNode::url() const
{
    if (m_zelto)
        return m_zelto->url();
    if (m_flat)
        return m_flat->url();
    return {};
}

bool BookmarkTreeNode::same(const BookmarkTreeNodePtr& a, const BookmarkTreeNodePtr& b)
{
    if (!a || !b)
        return false;
    if (a->isFolderCapable() && b->isFolderCapable() && a->indexPathLength() != b->indexPathLength())
        return false;
    if (a->hasBookmark() && b->hasBookmark()) {
        if (a->isFolderCapable() && b->isFolderCapable()) {
            if (a->isFolder != b->isFolder)
                return false;
            if (a->isFolder) {
                if (a->title() != b->title())
                    return false;
            } else if (a->url().isNull() || b->url().isNull()
                       || a->url().compare(b->url(), Qt::CaseInsensitive) != 0) {
                return false;
            }
        } else {
            if ((a->isFolderCapable() && a->isFolder) || (b->isFolderCapable() && b->isFolder))
                return false;
            if (a->url().isNull() || b->url().isNull() || a->url().compare(b->url(), Qt::CaseInsensitive) != 0)
                return false;
        }
        if (a->sameItemIndex != b->sameItemIndex)
            return false;
        if (!a->isFolderCapable() || !b->isFolderCapable())
            return true;
        const BookmarkTreeNodePtr pa = a->parentNode();
        const BookmarkTreeNodePtr pb = b->parentNode();
        if (!pa && !pb)
            return true;
        if (!pa || !pb)
            return false;
        return same(pa, pb);
    }
    if (!a->hasBookmark() && !b->hasBookmark())
        return a->parentId == -1 && b->parentId == -1;
    return false;
}

BookmarkTreeNodePtr BookmarkTreeNode::getNode(const BookmarkTreeNodePtr& root, qint64 id)
{
    if (!root)
        return nullptr;
    if (root->nId == id)
        return root;
    for (const BookmarkTreeNodePtr& node : root->descendants()) {
        if (node->nId == id)
            return node;
    }
    return nullptr;
}

BookmarkTreeNodePtr BookmarkTreeNode::findNodeSame(const BookmarkTreeNodePtr& root, const BookmarkTreeNodePtr& node)
{
    if (!root)
        return nullptr;
    if (same(root, node))
        return root;
    for (const BookmarkTreeNodePtr& candidate : root->descendants()) {
        if (same(candidate, node))
            return candidate;
    }
    return nullptr;
}

BookmarkTreeNodePtr BookmarkTreeNode::findNodeSameCheckUsed(const BookmarkTreeNodePtr& root,
                                                            const BookmarkTreeNodePtr& node)
{
    if (!root)
        return nullptr;
    QList<BookmarkTreeNodePtr> candidates{root};
    candidates.append(root->descendants());
    for (const BookmarkTreeNodePtr& candidate : candidates) {
        if (!candidate->isUsed && same(candidate, node)) {
            candidate->isUsed = true;
            return candidate;
        }
    }
    return nullptr;
}

void BookmarkTreeNode::allFolderLeafNode(const BookmarkTreeNodePtr& node, QList<BookmarkTreeNodePtr>* nodes)
{
    if (!node || !nodes)
        return;
    if (node->isLeaf()) {
        if (node->isFolder)
            nodes->append(node);
        return;
    }
    for (const BookmarkTreeNodePtr& child : node->children())
        allFolderLeafNode(child, nodes);
}

void BookmarkTreeNode::removeSubNode(const BookmarkTreeNodePtr& node)
{
    if (m_children.removeOne(node))
        node->m_parent.reset();
}

BookmarkTreeNodePtr BookmarkTreeNode::nodeOfItem(const std::any& item)
{
    const auto* node = std::any_cast<BookmarkTreeNodePtr>(&item);
    return node ? *node : nullptr;
}

qint64 BookmarkTreeNode::savedState(const std::any& saved, const std::any& item, const BookmarkTreeNodePtr& savedTree)
{
    const BookmarkTreeNodePtr node = nodeOfItem(item);
    if (!saved.has_value() || !savedTree || !node)
        return -1;
    const BookmarkTreeNodePtr match = findNodeSameCheckUsed(savedTree, node);
    if (!match)
        return -1;
    return match->isFolder || match->title() == node->title() ? 0 : 1;
}

namespace {

// same() of two folder-capable folders at one depth, leaving out their parents.
bool sameFolderHere(const BookmarkTreeNodePtr& node, const BookmarkTreeNodePtr& folder)
{
    return node->hasBookmark() && node->isFolderCapable() && node->isFolder && node->title() == folder->title()
        && node->sameItemIndex == folder->sameItemIndex;
}

// The first node below at, in pre-order, whose place matches place[level..];
// a branch whose top does not match holds no match, as same() compares the
// parents up to the roots.
BookmarkTreeNodePtr findAlongPlace(const BookmarkTreeNodePtr& at, const QList<BookmarkTreeNodePtr>& place, qsizetype level)
{
    for (const BookmarkTreeNodePtr& child : at->children()) {
        if (!sameFolderHere(child, place.at(level)))
            continue;
        if (level + 1 == place.size())
            return child;
        if (BookmarkTreeNodePtr found = findAlongPlace(child, place, level + 1))
            return found;
    }
    return nullptr;
}

} // namespace

BookmarkTreeNodePtr BookmarkTreeNode::findFolderSame(const BookmarkTreeNodePtr& root, const BookmarkTreeNodePtr& folder)
{
    // The place from the top of folder's tree down: index k is at depth k.
    QList<BookmarkTreeNodePtr> place;
    for (BookmarkTreeNodePtr at = folder; at; at = at->parentNode())
        place.prepend(at);
    bool walkable = root && folder && !root->parentNode() && !root->hasBookmark() && !place.first()->hasBookmark();
    for (qsizetype level = 1; walkable && level < place.size(); ++level)
        walkable = place.at(level)->hasBookmark() && place.at(level)->isFolderCapable() && place.at(level)->isFolder;
    // Any other shape (a bookmark, a flat entry, a detached branch) takes
    // the whole walk, whose rules cover it.
    if (!walkable || place.size() < 2)
        return findNodeSame(root, folder);
    // Two roots are the same only when neither hangs below anything.
    if (root->parentId != -1 || place.first()->parentId != -1)
        return nullptr;
    place.removeFirst();
    return findAlongPlace(root, place, 0);
}
