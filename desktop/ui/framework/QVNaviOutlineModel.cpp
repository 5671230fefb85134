#include "QVNaviOutlineModel.h"

QVNaviOutlineModel::QVNaviOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

QVNaviOutlineModel::~QVNaviOutlineModel() = default;

void QVNaviOutlineModel::reload(const QVOutlineBaseNodePtr& root)
{
    beginResetModel();
    m_entries.clear();
    m_root = Entry();
    m_root.node = root;
    if (root)
        takeSnapshot(&m_root, root->children());
    endResetModel();
}

void QVNaviOutlineModel::takeSnapshot(Entry* entry, const QVOutlineBaseNodeList& children)
{
    for (const QVOutlineBaseNodePtr& child : children) {
        if (!child)
            continue;
        auto made = std::make_unique<Entry>();
        made->node = child;
        made->parent = entry;
        made->row = static_cast<int>(entry->children.size());
        entry->children.push_back(made.get());
        Entry* at = made.get();
        m_entries.push_back(std::move(made));
        takeSnapshot(at, child->children());
    }
}

const QVNaviOutlineModel::Entry* QVNaviOutlineModel::entryOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<const Entry*>(index.internalPointer()) : &m_root;
}

QVOutlineBaseNodePtr QVNaviOutlineModel::nodeAt(const QModelIndex& index) const
{
    return index.isValid() ? entryOf(index)->node : QVOutlineBaseNodePtr();
}

QModelIndex QVNaviOutlineModel::indexOf(const QVOutlineBaseNode* node) const
{
    if (!node)
        return {};
    for (const auto& entry : m_entries) {
        if (entry->node.get() == node)
            return createIndex(entry->row, 0, entry.get());
    }
    return {};
}

QModelIndex QVNaviOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    const Entry* entry = entryOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(entry->children.size()))
        return {};
    return createIndex(row, 0, entry->children[static_cast<size_t>(row)]);
}

QModelIndex QVNaviOutlineModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const Entry* up = entryOf(child)->parent;
    if (!up || up == &m_root)
        return {};
    return createIndex(up->row, 0, const_cast<Entry*>(up));
}

int QVNaviOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(entryOf(parent)->children.size());
}

int QVNaviOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool QVNaviOutlineModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant QVNaviOutlineModel::data(const QModelIndex& index, int role) const
{
    const QVOutlineBaseNodePtr node = nodeAt(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole)
        return node->nodeTitle();
    return {};
}

Qt::ItemFlags QVNaviOutlineModel::flags(const QModelIndex& index) const
{
    const QVOutlineBaseNodePtr node = nodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    // No editing; disabled rows are told apart by the controller, which
    // swallows their clicks, and say so to the view (and to what reads the
    // view for the user) as disabled. A heading that is never chosen itself
    // is marked disabled for that alone, and is not.
    const bool heading = !index.parent().isValid() && node->isNotSelectable() && !node->children().isEmpty();
    if (node->isDisable() && !heading)
        return Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
