#include "BookmarkTreeNode.h"

#include "WSBrowserBookmarkZelto.h"
#include "WSRecordDefinition.h"

BookmarkTreeNode::BookmarkTreeNode() : WSObject(staticClassInfo()) {}

const WSClassInfo& BookmarkTreeNode::staticClassInfo()
{
    static const WSClassInfo info(QStringLiteral("BookmarkTreeNode"), WSShape::Empty, {}, &wsCreate<BookmarkTreeNode>);
    return info;
}

BookmarkTreeNode* wsDerivedPointer(WSObject* object, BookmarkTreeNode*)
{
    return dynamic_cast<BookmarkTreeNode*>(object);
}

WSObject* wsBasePointer(BookmarkTreeNode* object)
{
    return object;
}

BookmarkTreeNode::Ptr BookmarkTreeNode::initWithBookMark(const std::shared_ptr<WSBrowserBookmarkZelto>& bookmark)
{
    auto node = std::make_shared<BookmarkTreeNode>();
    if (bookmark) {
        node->nId = bookmark->_ID();
        node->parentId = bookmark->parent();
        node->isFolder = bookmark->folder();
        node->bookmark = bookmark;
    }
    return node;
}

BookmarkTreeNode::Ptr BookmarkTreeNode::addSubNode(const std::shared_ptr<WSBrowserBookmarkZelto>& bookmark,
                                                   qint64 sameItemIndex)
{
    Ptr node = initWithBookMark(bookmark);
    if (sameItemIndex >= 1)
        node->sameItemIndex = sameItemIndex;
    if (node->bookmark) {
        node->m_parent = shared_from_this();
        m_children.append(node);
    }
    return node;
}

QList<BookmarkTreeNode::Ptr> BookmarkTreeNode::descendants()
{
    QList<Ptr> nodes;
    for (const Ptr& child : m_children) {
        nodes.append(child);
        nodes.append(child->descendants());
    }
    return nodes;
}

QList<BookmarkTreeNode::Ptr> BookmarkTreeNode::allFolderLeafNode()
{
    QList<Ptr> leaves;
    if (isFolder && m_children.isEmpty())
        leaves.append(shared_from_this());
    for (const Ptr& node : descendants()) {
        if (node->isFolder && node->m_children.isEmpty())
            leaves.append(node);
    }
    return leaves;
}

int BookmarkTreeNode::depth() const
{
    int levels = 0;
    for (Ptr up = parent(); up; up = up->parent())
        ++levels;
    return levels;
}

BookmarkTreeNode::Ptr BookmarkTreeNode::findNodeSame(const Ptr& root, const Ptr& node)
{
    if (!root || !node)
        return nullptr;
    if (same(root, node))
        return root;
    for (const Ptr& candidate : root->descendants()) {
        if (same(candidate, node))
            return candidate;
    }
    return nullptr;
}

BookmarkTreeNode::Ptr BookmarkTreeNode::getNode(const Ptr& root, qint64 id)
{
    if (!root)
        return nullptr;
    if (root->nId == id)
        return root;
    for (const Ptr& candidate : root->descendants()) {
        if (candidate->nId == id)
            return candidate;
    }
    return nullptr;
}

bool BookmarkTreeNode::same(const Ptr& a, const Ptr& b)
{
    if (!a || !b || a->depth() != b->depth())
        return false;
    if (!a->bookmark && !b->bookmark)
        return a->parentId == -1 && b->parentId == -1;
    if (!a->bookmark || !b->bookmark)
        return false;
    if (a->bookmark->folder() != b->bookmark->folder())
        return false;
    if (a->bookmark->folder()) {
        if (a->bookmark->title() != b->bookmark->title())
            return false;
    } else {
        const QString urlA = a->bookmark->url();
        const QString urlB = b->bookmark->url();
        if (urlA.isNull() || urlB.isNull() || urlA.compare(urlB, Qt::CaseInsensitive) != 0)
            return false;
    }
    if (a->sameItemIndex != b->sameItemIndex)
        return false;
    const Ptr parentA = a->parent();
    const Ptr parentB = b->parent();
    if (!parentA && !parentB)
        return true;
    if (!parentA || !parentB)
        return false;
    return same(parentA, parentB);
}
