#include "QVOutlineBaseNode.h"

#include "NSImage_Utility.h"

#include <QHashFunctions>

namespace {

// A list of its own, not one sharing Qt's copy-on-write block: a snapshot
// handed to a reader must never be the block the writer grows in place once
// the reader lets go (Qt tells whether a block is shared by a relaxed load,
// which orders nothing between the two threads).
QVOutlineBaseNodeList unsharedCopy(const QVOutlineBaseNodeList& list)
{
    QVOutlineBaseNodeList copy;
    copy.reserve(list.size());
    for (const QVOutlineBaseNodePtr& node : list)
        copy.append(node);
    return copy;
}

bool isFlagKey(const QString& key)
{
    static const QStringList flags = {QStringLiteral("hasDisclosure"), QStringLiteral("isDisable"),
                                      QStringLiteral("isNotSelectable"), QStringLiteral("isAlwaysExpand"),
                                      QStringLiteral("isHover"), QStringLiteral("canClick")};
    return flags.contains(key);
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

QVOutlineBaseNode::QVOutlineBaseNode() : m_nodeTitle(QStringLiteral("QVOutlineBaseNode Untitled")) {}

QVOutlineBaseNode::~QVOutlineBaseNode() = default;

QVOutlineBaseNodePtr QVOutlineBaseNode::makeNode() const
{
    return std::make_shared<QVOutlineBaseNode>();
}

const QStringList& QVOutlineBaseNode::mutableKeys()
{
    static const QStringList keys = {
        QStringLiteral("nodeId"),         QStringLiteral("nodeTitle"),       QStringLiteral("nodeIcons"),
        QStringLiteral("hasDisclosure"),  QStringLiteral("children"),        QStringLiteral("titleAttibuter"),
        QStringLiteral("viewPath"),       QStringLiteral("nodePath"),        QStringLiteral("isDisable"),
        QStringLiteral("isNotSelectable"), QStringLiteral("isAlwaysExpand"), QStringLiteral("isHover"),
        QStringLiteral("canClick")};
    return keys;
}

QVOutlineBaseNodePtr QVOutlineBaseNode::initWithDictionary(const QVariantMap& dictionary)
{
    auto node = std::make_shared<QVOutlineBaseNode>();
    node->fillFromDictionary(dictionary);
    return node;
}

void QVOutlineBaseNode::fillFromDictionary(const QVariantMap& dictionary)
{
    for (const QString& key : mutableKeys()) {
        if (key == QLatin1String("children")) {
            for (const QVariant& element : dictionary.value(key).toList()) {
                QVOutlineBaseNodePtr child = makeNode();
                child->fillFromDictionary(element.toMap());
                addChild(child);
            }
            continue;
        }
        setValueForKey(key, dictionary.value(key));
    }
}

void QVOutlineBaseNode::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("nodeIcons")) {
        if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
            const QStringList names = value.toStringList();
            const QImage normal = imageNamed_2(names.value(1));
            const QString disable = names.value(0);
            const QString hover = names.value(2);
            m_nodeIcons = {{QStringLiteral("normal"), normal},
                           {QStringLiteral("disable"), disable.isEmpty() ? normal : imageNamed_2(disable)},
                           {QStringLiteral("hover"), hover.isEmpty() ? normal : imageNamed_2(hover)}};
        } else {
            m_nodeIcons = value.value<Icons>();
        }
        return;
    }
    if (key == QLatin1String("nodeId"))
        m_nodeId = value.toString();
    else if (key == QLatin1String("nodeTitle"))
        m_nodeTitle = value.toString();
    else if (key == QLatin1String("viewPath"))
        m_viewPath = value.toString();
    else if (key == QLatin1String("nodePath"))
        m_nodePath = value.toString();
    else if (key == QLatin1String("titleAttibuter"))
        m_titleAttibuter = isNumber(value) ? value.toLongLong() : 0;
    else if (isFlagKey(key)) {
        const bool flag = isNumber(value) && value.toBool();
        if (key == QLatin1String("hasDisclosure"))
            m_hasDisclosure = flag;
        else if (key == QLatin1String("isDisable"))
            m_isDisable = flag;
        else if (key == QLatin1String("isNotSelectable"))
            m_isNotSelectable = flag;
        else if (key == QLatin1String("isAlwaysExpand"))
            m_isAlwaysExpand = flag;
        else if (key == QLatin1String("isHover"))
            m_isHover = flag;
        else
            m_canClick = flag;
    }
}

QVariant QVOutlineBaseNode::valueForKey(const QString& key) const
{
    if (key == QLatin1String("nodeId"))
        return m_nodeId;
    if (key == QLatin1String("nodeTitle"))
        return m_nodeTitle;
    if (key == QLatin1String("viewPath"))
        return m_viewPath;
    if (key == QLatin1String("nodePath"))
        return m_nodePath;
    if (key == QLatin1String("titleAttibuter"))
        return m_titleAttibuter;
    if (key == QLatin1String("hasDisclosure"))
        return m_hasDisclosure;
    if (key == QLatin1String("isDisable"))
        return m_isDisable;
    if (key == QLatin1String("isNotSelectable"))
        return m_isNotSelectable;
    if (key == QLatin1String("isAlwaysExpand"))
        return m_isAlwaysExpand;
    if (key == QLatin1String("isHover"))
        return m_isHover;
    if (key == QLatin1String("canClick"))
        return m_canClick;
    return {};
}

QVOutlineBaseNodePtr QVOutlineBaseNode::copy() const
{
    QVOutlineBaseNodePtr twin = makeNode();
    twin->m_nodeId = m_nodeId;
    twin->m_nodeTitle = m_nodeTitle;
    twin->m_nodeIcons = m_nodeIcons;
    twin->m_hasDisclosure = m_hasDisclosure;
    {
        // The same child nodes in a list of the copy's own; their parent
        // stays this node.
        const std::scoped_lock lock(m_childrenLock);
        twin->m_children = unsharedCopy(m_children);
    }
    twin->m_titleAttibuter = m_titleAttibuter;
    twin->m_viewPath = m_viewPath;
    twin->m_nodePath = m_nodePath;
    twin->m_isDisable = m_isDisable;
    twin->m_isNotSelectable = m_isNotSelectable;
    twin->m_isAlwaysExpand = m_isAlwaysExpand;
    twin->m_isHover = m_isHover;
    twin->m_canClick = m_canClick;
    return twin;
}

bool QVOutlineBaseNode::isEqual(const QVOutlineBaseNode* other) const
{
    if (other == this)
        return true;
    if (!other || m_nodeId.isNull() || other->m_nodeId.isNull())
        return false;
    return m_nodeId == other->m_nodeId;
}

size_t QVOutlineBaseNode::hash() const
{
    return qHash(m_nodeId);
}

int QVOutlineBaseNode::compare(const QVOutlineBaseNode& other) const
{
    return m_nodeTitle.toLower().compare(other.m_nodeTitle.toLower());
}

QString QVOutlineBaseNode::description() const
{
    return QStringLiteral("Node:%1 %2 %3 %4")
        .arg(m_nodeTitle, m_nodeId, m_nodePath, QLatin1Char('(') + viewPaths().join(QStringLiteral(", ")) + QLatin1Char(')'));
}

QVOutlineBaseNodeList QVOutlineBaseNode::children() const
{
    const std::scoped_lock lock(m_childrenLock);
    return unsharedCopy(m_children);
}

void QVOutlineBaseNode::setChildren(const QVOutlineBaseNodeList& children)
{
    QVOutlineBaseNodeList own = unsharedCopy(children);
    const std::scoped_lock lock(m_childrenLock);
    m_children.swap(own);
}

void QVOutlineBaseNode::addChild(const QVOutlineBaseNodePtr& child)
{
    if (!child)
        return;
    const std::scoped_lock lock(m_childrenLock);
    m_children.append(child);
    child->m_parent = weak_from_this();
}

void QVOutlineBaseNode::insertChild(const QVOutlineBaseNodePtr& child, qsizetype index)
{
    if (!child)
        return;
    const std::scoped_lock lock(m_childrenLock);
    m_children.insert(qBound<qsizetype>(0, index, m_children.size()), child);
    child->m_parent = weak_from_this();
}

void QVOutlineBaseNode::addChildren(const QVOutlineBaseNodeList& children)
{
    for (const QVOutlineBaseNodePtr& child : children)
        addChild(child);
}

void QVOutlineBaseNode::removeChild(const QVOutlineBaseNode* child)
{
    const std::scoped_lock lock(m_childrenLock);
    m_children.removeIf([child](const QVOutlineBaseNodePtr& entry) { return entry.get() == child; });
}

void QVOutlineBaseNode::removeObject(const QVOutlineBaseNode* node)
{
    const std::scoped_lock lock(m_childrenLock);
    m_children.removeIf([node](const QVOutlineBaseNodePtr& entry) { return entry->isEqual(node); });
}

void QVOutlineBaseNode::removeAllChildren()
{
    const std::scoped_lock lock(m_childrenLock);
    m_children.clear();
}

QStringList QVOutlineBaseNode::viewPaths() const
{
    QStringList keys;
    QVOutlineBaseNodePtr at = std::const_pointer_cast<QVOutlineBaseNode>(shared_from_this());
    while (at && !at->m_viewPath.isEmpty()) {
        keys.prepend(at->m_viewPath);
        at = at->parent();
    }
    return keys;
}

QStringList QVOutlineBaseNode::values() const
{
    QStringList ids;
    QVOutlineBaseNodePtr at = std::const_pointer_cast<QVOutlineBaseNode>(shared_from_this());
    while (at && !at->m_viewPath.isEmpty()) {
        ids.prepend(at->m_nodeId.isEmpty() ? QStringLiteral("nil") : at->m_nodeId);
        at = at->parent();
    }
    return ids;
}

QVOutlineBaseNodeList QVOutlineBaseNode::allParents() const
{
    QVOutlineBaseNodeList ancestors;
    for (QVOutlineBaseNodePtr at = parent(); at; at = at->parent())
        ancestors.prepend(at);
    if (!ancestors.isEmpty())
        ancestors.removeFirst();
    return ancestors;
}

QVOutlineBaseNodeList QVOutlineBaseNode::nodesWithKey(const QString& key, const QVariant& value) const
{
    QVOutlineBaseNodeList found;
    for (const QVOutlineBaseNodePtr& child : children()) {
        if (child->valueForKey(key) == value)
            found.append(child);
        found.append(child->nodesWithKey(key, value));
    }
    return found;
}

int QVOutlineBaseNode::defaultSelectionIndexSetForOutlineView(
    const std::function<int(const QVOutlineBaseNode*)>& rowForItem) const
{
    if (!rowForItem || (m_nodeId != NAVI_NODEID_GALLERY_SETTINGS && m_nodeId != NAVI_NODEID_MUSIC_SETTINGS))
        return -1;
    const QVOutlineBaseNodeList list = children();
    if (list.isEmpty())
        return -1;
    return rowForItem(list.first().get());
}
