#include "FilesTreeItem.h"

#include "DCError.h"
#include "PCFileAttr.h"
#include "PCLogControl.h"
#include "PCMTPFileManager.h"

#include <QDataStream>
#include <algorithm>
#include <functional>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QVariantMap>

namespace {

QByteArray itemText(const QString& text)
{
    return text.toUtf8();
}

// The archive's form: the magic and version, then the item table (one
// field map per item, references as table indexes, -1 for none), then the
// indexes of the archived items.
constexpr quint32 archiveMagic = 0x4654524D; // "FTRM"
constexpr qint32 archiveVersion = 1;

} // namespace

FilesTreeItemPtr FilesTreeItem::initWithFileAttr(const PCFileAttr& attr, const FilesTreeItemPtr& parentItem)
{
    auto item = std::make_shared<FilesTreeItem>();
    item->m_nodePath = attr.fullPath();
    item->m_name = attr.name();
    item->m_isFolder = attr.isFolder();
    if (item->m_isFolder) {
        item->m_modifiedDate = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        item->m_modifiedDateString = QStringLiteral("--");
        item->m_size = 0;
        item->m_sizeString = QStringLiteral("--");
    } else {
        item->m_modifiedDate = attr.lastModifiedDate();
        item->m_modifiedDateString = dateText(item->m_modifiedDate);
        item->m_size = attr.fileSize();
        item->m_sizeString = sizeText(item->m_size);
    }
    item->m_parentItem = parentItem;
    return item;
}

QString FilesTreeItem::sizeText(quint64 size)
{
    if (size < 1024)
        return QString::asprintf("%llu bytes", static_cast<unsigned long long>(size));
    if (size < 1048576)
        return QString::asprintf("%.1f KB", double(size) / 1024.0);
    return QString::asprintf("%.1f MB", double(size) / 1048576.0);
}

QString FilesTreeItem::dateText(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    return QLocale::system().toString(date.toLocalTime().date(), QLocale::LongFormat);
}

std::optional<FilesTreeItemList>& FilesTreeItem::getNodes()
{
    if (!m_isFolder || m_subNodes)
        return m_subNodes;
    PCLogControl::outputLog("check time point:---------open start: %s----------", itemText(m_nodePath).constData());
    const auto engine = PCMTPFileManager::sharedPCMTPFileManager();
    engine->setLoadStorage(int(m_storageType));
    PCLogControl::outputLog("check time point:---------storageType: %s----------",
                            m_storageType == 1 ? "internalStorage" : "externalStorage");
    OBLError error;
    const std::optional<QList<PCFileAttrPtr>> listed = engine->getItemsInFolder(m_nodePath, &error);
    PCLogControl::outputLog("check time point:---------open end: %s, node count[%d]----------",
                            itemText(m_nodePath).constData(), listed ? int(listed->size()) : 0);
    if (!listed) {
        PCLogControl::outputLog("get %s subnodes failed. error[%s]", itemText(m_nodePath).constData(),
                                itemText(errorDescription(error)).constData());
        return m_subNodes;
    }
    setListedNodes(*listed);
    return m_subNodes;
}

void FilesTreeItem::setListedNodes(const QList<PCFileAttrPtr>& listed)
{
    FilesTreeItemList children;
    children.reserve(listed.size());
    const FilesTreeItemPtr self = shared_from_this();
    for (const PCFileAttrPtr& attr : listed) {
        if (!attr)
            continue;
        FilesTreeItemPtr child = initWithFileAttr(*attr, self);
        // Listing a child later must ask this item's storage, not whichever
        // storage the engine was last told about.
        child->m_storageType = m_storageType;
        children.append(std::move(child));
    }
    m_subNodes = std::move(children);
}

int FilesTreeItem::numberOfSubNodes()
{
    const std::optional<FilesTreeItemList>& nodes = getNodes();
    if (!m_isFolder)
        return -1;
    return nodes ? int(nodes->size()) : 0;
}

FilesTreeItemPtr FilesTreeItem::subNodeAtIndex(int index)
{
    const std::optional<FilesTreeItemList>& nodes = getNodes();
    if (!nodes || index < 0 || index >= nodes->size())
        return {};
    return nodes->at(index);
}

bool FilesTreeItem::addChild(const FilesTreeItemPtr& item, int index)
{
    if (!m_subNodes)
        m_subNodes = FilesTreeItemList();
    m_subNodes->insert(qBound(0, index, int(m_subNodes->size())), item);
    return true;
}

void FilesTreeItem::removeObjectFromChildren(const FilesTreeItemPtr& item)
{
    if (!item || !m_subNodes)
        return;
    for (qsizetype i = 0; i < m_subNodes->size(); ++i) {
        if (m_subNodes->at(i)->nodePath() == item->nodePath()) {
            m_subNodes->removeAt(i);
            return;
        }
    }
}

void FilesTreeItem::removeObjectByName(const QString& name)
{
    if (const FilesTreeItemPtr child = findChildWithName(name); child && m_subNodes)
        m_subNodes->removeOne(child);
}

FilesTreeItemPtr FilesTreeItem::findChildWithName(const QString& name)
{
    if (name.isNull())
        return {};
    const std::optional<FilesTreeItemList>& nodes = getNodes();
    if (!nodes)
        return {};
    for (const FilesTreeItemPtr& child : *nodes) {
        if (child->name() == name)
            return child;
    }
    return {};
}

FilesTreeItemPtr FilesTreeItem::findChildWithPath(const QString& path)
{
    if (path.isNull())
        return {};
    if (!path.startsWith(m_nodePath)) {
        PCLogControl::outputLog("findChildWithPath return nil when location!=0. childPath[%s], nodePath[%s]",
                                itemText(path).constData(), itemText(m_nodePath).constData());
        return {};
    }
    FilesTreeItemPtr current = shared_from_this();
    for (const QString& component : path.mid(m_nodePath.size()).split(u'/', Qt::SkipEmptyParts)) {
        PCLogControl::outputLog("findChildWithPath in item[%s] with[%s]", itemText(current->nodePath()).constData(),
                                itemText(component).constData());
        current = current->findChildWithName(component);
        if (!current) {
            PCLogControl::outputLog("findChildWithPath in return newitem nil");
            return {};
        }
        PCLogControl::outputLog("findChildWithPath in return newitem[%s]", itemText(current->nodePath()).constData());
    }
    return current;
}

FilesTreeItemPtr FilesTreeItem::parentFromArray(const FilesTreeItemList& array) const
{
    for (const FilesTreeItemPtr& item : array) {
        if (item.get() == this)
            return {};
        if (!item->m_subNodes)
            continue;
        for (const FilesTreeItemPtr& child : *item->m_subNodes) {
            if (child.get() == this)
                return item;
        }
        if (item->m_isFolder) {
            if (FilesTreeItemPtr found = parentFromArray(*item->m_subNodes))
                return found;
        }
    }
    return {};
}

std::optional<QList<int>> FilesTreeItem::indexPathInArray(const FilesTreeItemList& array) const
{
    QList<int> reversed;
    const FilesTreeItem* current = this;
    FilesTreeItemPtr holder;
    while (FilesTreeItemPtr parent = current->parentFromArray(array)) {
        const FilesTreeItemList& siblings = *parent->m_subNodes;
        const auto at = std::find_if(siblings.cbegin(), siblings.cend(),
                                     [current](const FilesTreeItemPtr& item) { return item.get() == current; });
        if (at == siblings.cend())
            return std::nullopt;
        reversed.append(int(at - siblings.cbegin()));
        holder = parent;
        current = holder.get();
    }
    const auto top = std::find_if(array.cbegin(), array.cend(),
                                  [current](const FilesTreeItemPtr& item) { return item.get() == current; });
    if (top == array.cend())
        return std::nullopt;
    reversed.append(int(top - array.cbegin()));
    return QList<int>(reversed.crbegin(), reversed.crend());
}

// --- the archive

QByteArray FilesTreeItem::archive(const FilesTreeItemList& items)
{
    // The identity table: every item reached through children and parents,
    // each once.
    QHash<const FilesTreeItem*, qint32> index;
    FilesTreeItemList table;
    std::function<void(const FilesTreeItemPtr&)> reach = [&](const FilesTreeItemPtr& item) {
        if (!item || index.contains(item.get()))
            return;
        index.insert(item.get(), qint32(table.size()));
        table.append(item);
        if (item->m_subNodes) {
            for (const FilesTreeItemPtr& child : *item->m_subNodes)
                reach(child);
        }
        reach(item->parentItem());
    };
    for (const FilesTreeItemPtr& item : items)
        reach(item);
    const auto ref = [&index](const FilesTreeItemPtr& item) { return item ? index.value(item.get(), -1) : -1; };

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << archiveMagic << archiveVersion << qint32(table.size());
    for (const FilesTreeItemPtr& item : table) {
        QVariantMap fields;
        fields.insert(QStringLiteral("nodePath"), item->m_nodePath);
        fields.insert(QStringLiteral("name"), item->m_name);
        fields.insert(QStringLiteral("size"), qulonglong(item->m_size));
        fields.insert(QStringLiteral("sizeString"), item->m_sizeString);
        fields.insert(QStringLiteral("modifiedDate"), item->m_modifiedDate);
        fields.insert(QStringLiteral("modifiedDateString"), item->m_modifiedDateString);
        if (item->m_subNodes) {
            QVariantList children;
            for (const FilesTreeItemPtr& child : *item->m_subNodes)
                children.append(ref(child));
            fields.insert(QStringLiteral("subNodes"), children);
        }
        fields.insert(QStringLiteral("isFolder"), item->m_isFolder);
        fields.insert(QStringLiteral("parentItem"), ref(item->parentItem()));
        out << fields;
    }
    QList<qint32> roots;
    for (const FilesTreeItemPtr& item : items)
        roots.append(ref(item));
    out << roots;
    return bytes;
}

std::optional<FilesTreeItem::Unarchived> FilesTreeItem::unarchive(const QByteArray& bytes)
{
    QDataStream in(bytes);
    quint32 magic = 0;
    qint32 version = 0;
    qint32 count = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != archiveMagic || version != archiveVersion || count < 0
        || count > bytes.size())
        return std::nullopt;
    QList<QVariantMap> rows;
    Unarchived result;
    for (qint32 i = 0; i < count; ++i) {
        QVariantMap fields;
        in >> fields;
        rows.append(fields);
        result.owned.append(std::make_shared<FilesTreeItem>());
    }
    QList<qint32> roots;
    in >> roots;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    const auto at = [&result](qint64 i) -> FilesTreeItemPtr {
        return i >= 0 && i < result.owned.size() ? result.owned.at(i) : nullptr;
    };
    for (qint32 i = 0; i < count; ++i) {
        const QVariantMap& fields = rows.at(i);
        FilesTreeItem& item = *result.owned.at(i);
        item.m_nodePath = fields.value(QStringLiteral("nodePath")).toString();
        item.m_name = fields.value(QStringLiteral("name")).toString();
        item.m_size = fields.value(QStringLiteral("size")).toULongLong();
        item.m_sizeString = fields.value(QStringLiteral("sizeString")).toString();
        item.m_modifiedDate = fields.value(QStringLiteral("modifiedDate")).toDateTime();
        item.m_modifiedDateString = fields.value(QStringLiteral("modifiedDateString")).toString();
        if (fields.contains(QStringLiteral("subNodes"))) {
            FilesTreeItemList children;
            for (const QVariant& child : fields.value(QStringLiteral("subNodes")).toList()) {
                if (FilesTreeItemPtr found = at(child.toLongLong()))
                    children.append(found);
            }
            item.m_subNodes = std::move(children);
        }
        item.m_isFolder = fields.value(QStringLiteral("isFolder")).toBool();
        item.m_parentItem = at(fields.value(QStringLiteral("parentItem"), -1).toLongLong());
    }
    for (qint32 root : roots) {
        if (FilesTreeItemPtr found = at(root))
            result.items.append(found);
    }
    return result;
}
