#pragma once
// One row of a navigation tree. A controller keeps its tree under an
// invisible root (no viewPath); the chain of viewPath keys from the first
// row below the root down to a node finds the node again after the tree was
// rebuilt. Nodes are built from nested maps keyed by the field names.
//
// The child list is guarded by the node's own lock: children() hands out a
// snapshot, so an outline may read while another thread rebuilds the list.
// No other field is guarded.
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>

class QVOutlineBaseNode;
using QVOutlineBaseNodePtr = std::shared_ptr<QVOutlineBaseNode>;
using QVOutlineBaseNodeList = QList<QVOutlineBaseNodePtr>;

// Keys of fixed rows: each constant's text is its own name.
#define QV_NAVI_KEY(name) inline const QString name = QStringLiteral(#name);
QV_NAVI_KEY(NAVI_VIEWPATH_PHONE)
QV_NAVI_KEY(NAVI_VIEWPATH_MAC_GROUP)
QV_NAVI_KEY(NAVI_VIEWPATH_PHONE_GROUP)
QV_NAVI_KEY(NAVI_NODEID_HOME_SUMMARY)
QV_NAVI_KEY(NAVI_NODEID_HOME_TRANSFER)
QV_NAVI_KEY(NAVI_NODEID_HOME_SETTINGS)
QV_NAVI_KEY(NAVI_NODEID_MUSIC_SETTINGS)
QV_NAVI_KEY(NAVI_NODEID_GALLERY_SETTINGS)
#undef QV_NAVI_KEY

class QVOutlineBaseNode : public std::enable_shared_from_this<QVOutlineBaseNode>
{
public:
    using Icons = QHash<QString, QImage>; // "normal", "disable", "hover"

    // Title "QVOutlineBaseNode Untitled", no children, every flag false.
    QVOutlineBaseNode();
    virtual ~QVOutlineBaseNode();
    QVOutlineBaseNode(const QVOutlineBaseNode&) = delete;
    QVOutlineBaseNode& operator=(const QVOutlineBaseNode&) = delete;

    // The node and its whole subtree; a missing key empties its field (so no
    // "Untitled" title from a map without nodeTitle).
    static QVOutlineBaseNodePtr initWithDictionary(const QVariantMap& dictionary);
    // The field names in the order a map is read.
    static const QStringList& mutableKeys();
    // Sets every field from the map, children built with makeNode().
    void fillFromDictionary(const QVariantMap& dictionary);

    // Same class and fields; the copy's list holds the same children (whose
    // parent stays this node).
    QVOutlineBaseNodePtr copy() const;

    // Same object, or both with the same non-null nodeId.
    bool isEqual(const QVOutlineBaseNode* other) const;
    size_t hash() const;
    // Titles compared without case.
    int compare(const QVOutlineBaseNode& other) const;
    QString description() const;

    // Child list, each under the lock.
    QVOutlineBaseNodeList children() const;
    void setChildren(const QVOutlineBaseNodeList& children);
    void addChild(const QVOutlineBaseNodePtr& child);
    void insertChild(const QVOutlineBaseNodePtr& child, qsizetype index);
    void addChildren(const QVOutlineBaseNodeList& children);
    // Every entry that is that very node.
    void removeChild(const QVOutlineBaseNode* child);
    // Every entry equal to it (same nodeId).
    void removeObject(const QVOutlineBaseNode* node);
    void removeAllChildren();

    // Keys (viewPath) or identifiers (nodeId, "nil" for none) from the
    // outermost node below the root down to this one.
    QStringList viewPaths() const;
    QStringList values() const;
    // Ancestors without the root, outermost first.
    QVOutlineBaseNodeList allParents() const;
    // Every node below whose field equals the value, depth first.
    QVOutlineBaseNodeList nodesWithKey(const QString& key, const QVariant& value) const;
    // For a click on this row while it cannot be selected: the row of the
    // first child (settings headers only), or -1. rowForItem answers -1 for
    // a node without a row.
    int defaultSelectionIndexSetForOutlineView(const std::function<int(const QVOutlineBaseNode*)>& rowForItem) const;

    // A field by name; the map conversions (icon triples, numbers) apply.
    void setValueForKey(const QString& key, const QVariant& value);
    QVariant valueForKey(const QString& key) const;

    QString nodeId() const { return m_nodeId; }
    void setNodeId(const QString& value) { m_nodeId = value; }
    QString nodeTitle() const { return m_nodeTitle; }
    void setNodeTitle(const QString& value) { m_nodeTitle = value; }
    Icons nodeIcons() const { return m_nodeIcons; }
    void setNodeIcons(const Icons& value) { m_nodeIcons = value; }
    bool hasDisclosure() const { return m_hasDisclosure; }
    void setHasDisclosure(bool value) { m_hasDisclosure = value; }
    qint64 titleAttibuter() const { return m_titleAttibuter; }
    void setTitleAttibuter(qint64 value) { m_titleAttibuter = value; }
    QString viewPath() const { return m_viewPath; }
    void setViewPath(const QString& value) { m_viewPath = value; }
    QString nodePath() const { return m_nodePath; }
    void setNodePath(const QString& value) { m_nodePath = value; }
    bool isDisable() const { return m_isDisable; }
    void setIsDisable(bool value) { m_isDisable = value; }
    bool isNotSelectable() const { return m_isNotSelectable; }
    void setIsNotSelectable(bool value) { m_isNotSelectable = value; }
    bool isAlwaysExpand() const { return m_isAlwaysExpand; }
    void setIsAlwaysExpand(bool value) { m_isAlwaysExpand = value; }
    bool isHover() const { return m_isHover; }
    void setIsHover(bool value) { m_isHover = value; }
    bool canClick() const { return m_canClick; }
    void setCanClick(bool value) { m_canClick = value; }
    // Not owning.
    QVOutlineBaseNodePtr parent() const { return m_parent.lock(); }
    void setParent(const QVOutlineBaseNodePtr& parent) { m_parent = parent; }

protected:
    // A node of this node's class: the builder makes children with it.
    virtual QVOutlineBaseNodePtr makeNode() const;

private:
    QString m_nodeId;
    QString m_nodeTitle;
    Icons m_nodeIcons;
    bool m_hasDisclosure = false;
    QVOutlineBaseNodeList m_children;
    qint64 m_titleAttibuter = 0;
    QString m_viewPath;
    QString m_nodePath;
    bool m_isDisable = false;
    bool m_isNotSelectable = false;
    bool m_isAlwaysExpand = false;
    bool m_isHover = false;
    bool m_canClick = false;
    std::weak_ptr<QVOutlineBaseNode> m_parent;
    mutable std::recursive_mutex m_childrenLock;
};
