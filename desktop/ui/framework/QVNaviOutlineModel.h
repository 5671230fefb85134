#pragma once
// The navigation outline's model: one column over a node tree, read from
// snapshots of the child lists taken at each reset. Between resets it never
// touches the live lists, so a controller may rebuild the tree freely and
// reload when done; the nodes it shows stay alive until the next reset.
#include "QVOutlineBaseNode.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

class QVNaviOutlineModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit QVNaviOutlineModel(QObject* parent = nullptr);
    ~QVNaviOutlineModel() override;

    // Takes a new snapshot of the tree under root (null: an empty model).
    void reload(const QVOutlineBaseNodePtr& root);

    QVOutlineBaseNodePtr nodeAt(const QModelIndex& index) const;
    // The index of that node in the snapshot; invalid when it is not there.
    QModelIndex indexOf(const QVOutlineBaseNode* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    // The title; the row's look is the cell's (set before it draws).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Entry
    {
        QVOutlineBaseNodePtr node;
        Entry* parent = nullptr;
        int row = 0;
        std::vector<Entry*> children;
    };
    void takeSnapshot(Entry* entry, const QVOutlineBaseNodeList& children);
    const Entry* entryOf(const QModelIndex& index) const;

    Entry m_root;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
