#pragma once
// One file or folder of the connected phone's file tree, as the Files page
// lists it: made from a listing record, with the texts of its size and date,
// and its children listed from the phone on first use through the file
// engine. A folder owns its children; the parent is a back reference.
//
// Cut, copy and drags carry items in an archive: a versioned map of fields
// per item with an identity table, since parents and children refer to each
// other. A decoded archive owns every item it rebuilt. Main thread only.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class FilesTreeItem;
class PCFileAttr;
using FilesTreeItemPtr = std::shared_ptr<FilesTreeItem>;
using FilesTreeItemList = QList<FilesTreeItemPtr>;

class FilesTreeItem : public std::enable_shared_from_this<FilesTreeItem>
{
public:
    // An empty item: every field absent, 0 or NO.
    FilesTreeItem() = default;
    FilesTreeItem(const FilesTreeItem&) = delete;
    FilesTreeItem& operator=(const FilesTreeItem&) = delete;

    static FilesTreeItemPtr initWithFileAttr(const PCFileAttr& attr, const FilesTreeItemPtr& parentItem);

    // "%llu bytes", "%.1f KB" or "%.1f MB"; no larger unit.
    static QString sizeText(quint64 size);
    // The long date style in the user's locale and time zone.
    static QString dateText(const QDateTime& date);

    QString nodePath() const { return m_nodePath; }
    void setNodePath(const QString& path) { m_nodePath = path; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    quint64 size() const { return m_size; }
    void setSize(quint64 size) { m_size = size; }
    QString sizeString() const { return m_sizeString; }
    void setSizeString(const QString& text) { m_sizeString = text; }
    QDateTime modifiedDate() const { return m_modifiedDate; }
    void setModifiedDate(const QDateTime& date) { m_modifiedDate = date; }
    QString modifiedDateString() const { return m_modifiedDateString; }
    void setModifiedDateString(const QString& text) { m_modifiedDateString = text; }
    // The children as loaded so far; none until the first getNodes.
    const std::optional<FilesTreeItemList>& subNodes() const { return m_subNodes; }
    std::optional<FilesTreeItemList>& subNodes() { return m_subNodes; }
    void setSubNodes(std::optional<FilesTreeItemList> nodes) { m_subNodes = std::move(nodes); }
    bool isFolder() const { return m_isFolder; }
    void setIsFolder(bool folder) { m_isFolder = folder; }
    FilesTreeItemPtr parentItem() const { return m_parentItem.lock(); }
    void setParentItem(const FilesTreeItemPtr& parent) { m_parentItem = parent; }
    qint64 storageType() const { return m_storageType; }
    void setStorageType(qint64 type) { m_storageType = type; }

    // The children, listed from the phone on the first call; none for a
    // file, and none (listed again next time) when the listing fails.
    std::optional<FilesTreeItemList>& getNodes();
    // The children made from a listing of this folder taken elsewhere (a
    // page's worker), in place of what was loaded.
    void setListedNodes(const QList<std::shared_ptr<PCFileAttr>>& listed);
    // -1 for a file; 0 when the listing failed.
    int numberOfSubNodes();
    FilesTreeItemPtr subNodeAtIndex(int index);
    bool addChild(const FilesTreeItemPtr& item, int index);
    void removeObjectFromChildren(const FilesTreeItemPtr& item);
    void removeObjectByName(const QString& name);
    FilesTreeItemPtr findChildWithName(const QString& name);
    FilesTreeItemPtr findChildWithPath(const QString& path);
    FilesTreeItemPtr parentFromArray(const FilesTreeItemList& array) const;
    std::optional<QList<int>> indexPathInArray(const FilesTreeItemList& array) const;
    bool validateNewParent(const FilesTreeItem* item) const { return item != this; }
    bool canBeDragged() const { return true; }

    // The archive of items (with their loaded children and their ancestors).
    static QByteArray archive(const FilesTreeItemList& items);
    struct Unarchived
    {
        FilesTreeItemList items;
        // Every item the archive rebuilt, so parents live as long as this.
        FilesTreeItemList owned;
    };
    // Nothing for bytes that are not an archive of this version.
    static std::optional<Unarchived> unarchive(const QByteArray& bytes);

private:
    QString m_nodePath;
    QString m_name;
    quint64 m_size = 0;
    QString m_sizeString;
    QDateTime m_modifiedDate;
    QString m_modifiedDateString;
    std::optional<FilesTreeItemList> m_subNodes;
    bool m_isFolder = false;
    std::weak_ptr<FilesTreeItem> m_parentItem;
    qint64 m_storageType = 0;
};
