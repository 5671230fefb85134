#include "PCIO_Sub_SF.h"

#include "IQXDeivceIO.h"
#include "PCLogControl.h"
#include "PropertyList.h"
#include "QXUtility.h"
#include "WSBrowserBookmarkZelto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QUuid>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace {

const QString zeltoTitle = QStringLiteral("Zelto Bookmarks");
const QString kChildren = QStringLiteral("Children");
const QString kTitle = QStringLiteral("Title");
const QString kType = QStringLiteral("WebBookmarkType");
const QString kUUID = QStringLiteral("WebBookmarkUUID");
const QString kURIDictionary = QStringLiteral("URIDictionary");
const QString kURLString = QStringLiteral("URLString");
const QString typeList = QStringLiteral("WebBookmarkTypeList");
const QString typeLeaf = QStringLiteral("WebBookmarkTypeLeaf");

// The entry's UUID travels in the bookmark's first sync field.
std::shared_ptr<WSBrowserBookmarkZelto> zelto(const QString& title, const QString& url, bool folder, const QString& uuid = {})
{
    auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
    bookmark->setTitle(title);
    if (!folder && !url.isNull())
        bookmark->setUrl(url);
    bookmark->setFolder(folder);
    if (!uuid.isEmpty())
        bookmark->setSync1(uuid);
    return bookmark;
}

// An entry's UUID as a file can hold it: a property list's text ends at a
// NUL character. An entry whose UUID is none gets a new one when written.
QString uuidOf(const QVariantMap& entry)
{
    const QString uuid = entry.value(kUUID).toString();
    const qsizetype nul = uuid.indexOf(QChar(0));
    return nul < 0 ? uuid : uuid.left(nul);
}

// The objects a binary list holds, as its trailer says (the reader has
// checked the trailer against the bytes).
qint64 binaryObjects(const QByteArray& bytes)
{
    if (bytes.size() < 32)
        return 0;
    quint64 count = 0;
    for (qsizetype i = bytes.size() - 24; i < bytes.size() - 16; ++i)
        count = (count << 8) | quint8(bytes.at(i));
    return qint64(std::min<quint64>(count, quint64(std::numeric_limits<qint64>::max())));
}

// Counts the arrays and dictionaries of a value, a shared one each time it
// is reached; false as soon as they pass limit, so that the walk itself
// stays within it.
bool containersWithin(const QVariant& value, qint64 limit, qint64* count)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantList) {
        if (++*count > limit)
            return false;
        const QVariantList list = value.toList();
        for (const QVariant& child : list) {
            if (!containersWithin(child, limit, count))
                return false;
        }
    } else if (type == QMetaType::QVariantMap) {
        if (++*count > limit)
            return false;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!containersWithin(it.value(), limit, count))
                return false;
        }
    }
    return true;
}

// The binary form of a value in which an array or a dictionary that the
// value shares (one Qt container standing in several places, as the reader
// hands out what a file shares) is one object, and equal scalars are one
// object: what a file shared is written once again, and nothing more is
// shared than was. libplist's writer writes an array or a dictionary once
// for every place it stands. None for a value with no property-list form.
class BinaryListWriter
{
public:
    std::optional<QByteArray> write(const QVariant& root)
    {
        const std::optional<quint64> top = add(root, 0);
        if (!top)
            return std::nullopt;
        const quint64 count = quint64(m_objects.size());
        const int refSize = count <= 0xFF ? 1 : count <= 0xFFFF ? 2 : 4;
        QByteArray out = "bplist00";
        QList<quint64> offsets;
        offsets.reserve(qsizetype(count));
        for (const Object& object : std::as_const(m_objects)) {
            offsets.append(quint64(out.size()));
            out += object.head;
            for (const quint64 ref : object.refs)
                out += number(ref, refSize);
        }
        const quint64 table = quint64(out.size());
        const int offsetSize = table <= 0xFF ? 1 : table <= 0xFFFF ? 2 : table <= 0xFFFFFFFFULL ? 4 : 8;
        for (const quint64 offset : std::as_const(offsets))
            out += number(offset, offsetSize);
        out += QByteArray(6, 0);
        out += char(offsetSize);
        out += char(refSize);
        out += number(count, 8) + number(*top, 8) + number(table, 8);
        return out;
    }

private:
    struct Object
    {
        QByteArray head;
        QList<quint64> refs;
    };

    static QByteArray number(quint64 value, int width)
    {
        QByteArray bytes(width, 0);
        for (int i = width - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        return bytes;
    }
    // A marker with its count: in the marker below 15, else an integer after it.
    static QByteArray marker(int kind, quint64 count)
    {
        if (count < 15)
            return QByteArray(1, char((kind << 4) | int(count)));
        return QByteArray(1, char((kind << 4) | 0xF)) + integer(count);
    }
    static QByteArray integer(quint64 value)
    {
        if (value <= 0xFF)
            return QByteArray(1, char(0x10)) + number(value, 1);
        if (value <= 0xFFFF)
            return QByteArray(1, char(0x11)) + number(value, 2);
        if (value <= 0xFFFFFFFFULL)
            return QByteArray(1, char(0x12)) + number(value, 4);
        return QByteArray(1, char(0x13)) + number(value, 8);
    }
    static QByteArray real(char kind, double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return QByteArray(1, kind) + number(bits, 8);
    }

    std::optional<quint64> add(const QVariant& value, int depth)
    {
        // Deeper than any reader takes.
        if (depth > 512)
            return std::nullopt;
        Object object;
        // A shared container's data, where it is one.
        const void* identity = nullptr;
        switch (value.typeId()) {
        case QMetaType::Bool:
            object.head = QByteArray(1, value.toBool() ? char(0x09) : char(0x08));
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Long: {
            const qint64 n = value.toLongLong();
            object.head = n >= 0 ? integer(quint64(n)) : QByteArray(1, char(0x13)) + number(quint64(n), 8);
            break;
        }
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::ULong: {
            const quint64 n = value.toULongLong();
            object.head = n <= quint64(std::numeric_limits<qint64>::max()) ? integer(n)
                                                                           : QByteArray(1, char(0x14)) + number(0, 8) + number(n, 8);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            if (!std::isfinite(value.toDouble()))
                return std::nullopt;
            object.head = real(char(0x23), value.toDouble());
            break;
        case QMetaType::QDateTime: {
            const QDateTime when = value.toDateTime();
            if (!when.isValid())
                return std::nullopt;
            object.head = real(char(0x33), double(when.toMSecsSinceEpoch() - 978307200000LL) / 1000.0);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            object.head = marker(0x4, quint64(bytes.size())) + bytes;
            break;
        }
        case QMetaType::QString: {
            const QString text = value.toString();
            const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
            if (ascii) {
                object.head = marker(0x5, quint64(text.size())) + text.toLatin1();
            } else {
                object.head = marker(0x6, quint64(text.size()));
                for (const QChar c : text)
                    object.head += number(c.unicode(), 2);
            }
            break;
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            const QVariantList list = value.toList();
            if (!list.isEmpty() && value.typeId() == QMetaType::QVariantList) {
                identity = list.constData();
                if (const auto known = m_shared.constFind(identity); known != m_shared.cend())
                    return *known;
            }
            object.head = marker(0xA, quint64(list.size()));
            for (const QVariant& item : list) {
                const std::optional<quint64> ref = add(item, depth + 1);
                if (!ref)
                    return std::nullopt;
                object.refs.append(*ref);
            }
            break;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            if (!map.isEmpty()) {
                identity = &map.constBegin().value();
                if (const auto known = m_shared.constFind(identity); known != m_shared.cend())
                    return *known;
            }
            object.head = marker(0xD, quint64(map.size()));
            QList<quint64> values;
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                const std::optional<quint64> key = add(it.key(), depth + 1);
                const std::optional<quint64> item = key ? add(it.value(), depth + 1) : std::nullopt;
                if (!item)
                    return std::nullopt;
                object.refs.append(*key);
                values.append(*item);
            }
            object.refs += values;
            break;
        }
        default:
            return std::nullopt;
        }
        const quint64 index = quint64(m_objects.size());
        const bool container = value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList
            || value.typeId() == QMetaType::QVariantMap;
        if (container) {
            if (identity)
                m_shared.insert(identity, index);
        } else if (const auto known = m_known.constFind(object.head); known != m_known.cend()) {
            // A scalar equal to one written is that one.
            return *known;
        } else {
            m_known.insert(object.head, index);
        }
        m_objects.append(object);
        return index;
    }

    QList<Object> m_objects;
    QHash<QByteArray, quint64> m_known;
    QHash<const void*, quint64> m_shared;
};

} // namespace

PCIO_Sub_SF::PCIO_Sub_SF(IQXDeivceIO* phoneIO) : m_bookmarkFile(bookmarkFilePath())
{
    m_DC = phoneIO;
}

QString PCIO_Sub_SF::bookmarkFilePath()
{
    const QString chosen = QSettings().value(QLatin1String(fileSettingKey)).toString();
    return chosen.isEmpty() ? QDir::homePath() + QStringLiteral("/Library/Safari/Bookmarks.plist") : chosen;
}

QString PCIO_Sub_SF::stringWithUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool PCIO_Sub_SF::writeFile(const QVariantMap& root)
{
    QByteArray bytes;
    if (m_binary) {
        // What was shared in the file stays written once; the bytes must
        // read as the value and within the bound a read puts on sharing
        // (entries read from one entry may share what they kept of it),
        // else libplist's form (each place its own copy) is written.
        const std::optional<QByteArray> shared = BinaryListWriter().write(root);
        const std::optional<QVariant> back = shared ? PropertyList::fromBytes(*shared) : std::nullopt;
        qint64 containers = 0;
        if (back && *back == QVariant(root) && containersWithin(*back, binaryObjects(*shared), &containers))
            bytes = *shared;
    }
    if (bytes.isEmpty()) {
        const std::optional<QByteArray> xml = PropertyList::toXML(root);
        if (!xml)
            return false;
        bytes = *xml;
        if (m_binary) {
            plist_t node = nullptr;
            plist_from_xml(xml->constData(), uint32_t(xml->size()), &node);
            char* binary = nullptr;
            uint32_t length = 0;
            if (node)
                plist_to_bin(node, &binary, &length);
            plist_free(node);
            if (!binary)
                return false;
            bytes = QByteArray(binary, qsizetype(length));
            plist_to_bin_free(binary);
        }
    }
    QSaveFile file(m_bookmarkFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        PCLogControl::outputLog("Pimora log: SF the bookmark file could not be written");
        return false;
    }
    m_readBytes = bytes;
    m_readDict = root;
    return true;
}

bool PCIO_Sub_SF::updateBookmarks()
{
    mBookmarkDict.clear();
    mRootBookmarks.clear();
    mZeltoDict.clear();
    m_readEntries.clear();
    m_readDict.clear();
    m_refused.clear();
    m_containersWalked = 0;
    _bootNode.reset();
    QFile file(m_bookmarkFile);
    if (!file.exists()) {
        // Only a missing file is made anew; one that cannot be read is
        // Safari's and stays as it is.
        if (!QDir().mkpath(QFileInfo(m_bookmarkFile).absolutePath()))
            return false;
        m_binary = true;
        mBookmarkDict = {{kType, typeList}, {kUUID, stringWithUUID()}, {QStringLiteral("WebBookmarkFileVersion"), 1}};
        if (!writeFile(mBookmarkDict))
            return false;
    } else {
        if (!file.open(QIODevice::ReadOnly)) {
            m_refused = QStringLiteral("it cannot be opened");
            return false;
        }
        m_readBytes = file.readAll();
        m_binary = m_readBytes.startsWith("bplist00");
        QString why;
        const std::optional<QVariant> root = PropertyList::fromBytes(m_readBytes, &why);
        if (!root || root->typeId() != QMetaType::QVariantMap) {
            m_refused = root ? QStringLiteral("its root is no dictionary") : why;
            PCLogControl::outputLog("Pimora log: SF the bookmark file cannot be read: %s", qUtf8Printable(m_refused));
            return false;
        }
        // Only the binary form shares: the XML form's text is its tree.
        if (m_binary) {
            const qint64 objects = binaryObjects(m_readBytes);
            if (!containersWithin(*root, objects, &m_containersWalked)) {
                m_refused = QStringLiteral("its folders share entries: it stands for more than its %1 objects")
                                .arg(objects);
                PCLogControl::outputLog("Pimora log: SF the bookmark file is not read: %s", qUtf8Printable(m_refused));
                return false;
            }
        }
        mBookmarkDict = root->toMap();
        m_readDict = mBookmarkDict;
    }
    mRootBookmarks = mBookmarkDict.value(kChildren).toList();
    for (const QVariant& entry : std::as_const(mRootBookmarks)) {
        const QVariantMap folder = entry.toMap();
        if (folder.value(kTitle).toString() == zeltoTitle) {
            mZeltoDict = folder;
            return true;
        }
    }
    mZeltoDict = {{kTitle, zeltoTitle}, {kType, typeList}, {kUUID, stringWithUUID()}};
    mRootBookmarks.append(mZeltoDict);
    mBookmarkDict.insert(kChildren, mRootBookmarks);
    return writeFile(mBookmarkDict);
}

BookmarkTreeNodePtr PCIO_Sub_SF::treeNodeFromDictionary(const QVariantMap& entry, bool root)
{
    const QString uuid = uuidOf(entry);
    if (!uuid.isEmpty())
        m_readEntries.insert(uuid, entry);
    BookmarkTreeNodePtr node;
    if (root && entry.value(kTitle).toString() == zeltoTitle) {
        node = BookmarkTreeNode::initWithBookMark();
    } else {
        auto bookmark = zelto(entry.value(kTitle).toString(), {}, true, uuid);
        bookmark->set_ID(0);
        bookmark->setParent(0);
        node = BookmarkTreeNode::initWithBookMark(bookmark);
    }
    for (const QVariant& value : entry.value(kChildren).toList()) {
        const QVariantMap child = value.toMap();
        if (child.value(kType).toString() == typeLeaf) {
            const QString childUUID = uuidOf(child);
            if (!childUUID.isEmpty())
                m_readEntries.insert(childUUID, child);
            auto bookmark = zelto(child.value(kURIDictionary).toMap().value(QStringLiteral("title")).toString(),
                                  child.value(kURLString).toString(), false, childUUID);
            bookmark->set_ID(0);
            bookmark->setParent(0);
            node->addSubTreeNode(BookmarkTreeNode::initWithBookMark(bookmark));
        } else {
            node->addSubTreeNode(treeNodeFromDictionary(child, false));
        }
    }
    return node;
}

QVariantMap PCIO_Sub_SF::dictionaryFromTreeNode(const BookmarkTreeNodePtr& node)
{
    const bool root = !node->hasBookmark();
    QString uuid = root ? uuidOf(mZeltoDict) : node->zeltoBookmark() ? node->zeltoBookmark()->sync1() : QString();
    // An entry keeps its UUID and the keys this store does not manage.
    QVariantMap entry = m_readEntries.value(uuid);
    if (uuid.isEmpty())
        uuid = stringWithUUID();
    entry.insert(kUUID, uuid);
    if (node->isFolder) {
        entry.insert(kType, typeList);
        entry.insert(kTitle, root ? zeltoTitle : node->title());
        QVariantList children;
        for (const BookmarkTreeNodePtr& child : node->children())
            children.append(dictionaryFromTreeNode(child));
        if (children.isEmpty())
            entry.remove(kChildren);
        else
            entry.insert(kChildren, children);
    } else {
        entry.insert(kType, typeLeaf);
        QVariantMap uri = entry.value(kURIDictionary).toMap();
        f_SafeSetObject(&uri, node->title(), QStringLiteral("title"));
        entry.insert(kURIDictionary, uri);
        f_SafeSetObject(&entry, node->url(), kURLString);
    }
    return entry;
}

bool PCIO_Sub_SF::updateAllBookMarks()
{
    // The folder goes back in its own place: moved to the end, it would
    // fall behind a second folder of the same title, which the next run
    // would then take for it.
    const QVariantMap folder = dictionaryFromTreeNode(_bootNode);
    bool replaced = false;
    for (qsizetype i = 0; i < mRootBookmarks.size() && !replaced; ++i) {
        if (mRootBookmarks.at(i).toMap().value(kTitle).toString() == zeltoTitle) {
            mRootBookmarks[i] = folder;
            replaced = true;
        }
    }
    if (!replaced)
        mRootBookmarks.append(folder);
    mBookmarkDict.insert(kChildren, mRootBookmarks);
    // The bookmarks as they were read: the file stays as it is, its time too.
    if (!m_readDict.isEmpty() && mBookmarkDict == m_readDict)
        return true;
    // Safari may have rewritten its file since the read: its changes win,
    // and this run's are not written.
    QFile current(m_bookmarkFile);
    if (!current.open(QIODevice::ReadOnly) || current.readAll() != m_readBytes) {
        PCLogControl::outputLog("Pimora log: SF the bookmark file changed since it was read; not written");
        return false;
    }
    current.close();
    return writeFile(mBookmarkDict);
}

QStringList PCIO_Sub_SF::f_NotReadNames()
{
    return m_refused.isEmpty() ? QStringList() : QStringList{m_bookmarkFile};
}

std::unique_ptr<QXBackList> PCIO_Sub_SF::f_GetEditList()
{
    _isFolderSupported = m_DC && m_DC->isFolderSupported();
    if (!_isFolderSupported)
        PCLogControl::outputLog("Pimora log: GG isFolderSupported = %d", 0);
    if (!updateBookmarks())
        return nullptr;
    _bootNode = treeNodeFromDictionary(mZeltoDict);
    // An empty folder is an empty list, never a failed read.
    const QList<BookmarkTreeNodePtr> nodes = _bootNode->descendants();
    mBookmarksBack.clear();
    auto list = std::make_unique<QXBackList>(nodes.size());
    _backList = list.get();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const BookmarkTreeNodePtr& node : nodes) {
        if (node->isFolder && !_isFolderSupported)
            continue;
        PCLogControl::outputLog("Pimora log: SF PC WSBrowserBookmarkZelto id:%lld,title:%s,url:%s,parent:%lld,folder:%d", node->nId,
                                qPrintable(QXMask(node->title())), qPrintable(QXMask(node->url())), node->parentId,
                                int(node->isFolder));
        mBookmarksBack.append(node);
        QxBackItem record;
        record.ldtPC = now;
        list->f_AddItem(&record);
    }
    return list;
}

std::any PCIO_Sub_SF::f_Get(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= mBookmarksBack.size())
        return {};
    return mBookmarksBack.at(nindex);
}

qint64 PCIO_Sub_SF::f_FindItem(const std::any& item, QXBackList* list)
{
    const BookmarkTreeNodePtr node = BookmarkTreeNode::nodeOfItem(item);
    if (!node || !list)
        return -1;
    for (qint64 i = 0; i < mBookmarksBack.size() && i < list->f_Count(); ++i) {
        if (list->f_GetBackByIndex(i)->nUse != 1 && BookmarkTreeNode::same(mBookmarksBack.at(i), node))
            return i;
    }
    return -1;
}

qint64 PCIO_Sub_SF::f_Add(const std::any& item, QxBackItem*)
{
    const BookmarkTreeNodePtr node = BookmarkTreeNode::nodeOfItem(item);
    if (!node || !_bootNode)
        return -1;
    if (!_isFolderSupported) {
        _bootNode->addSubNode(zelto(node->title(), node->url(), false), node->sameItemIndex);
        return 0;
    }
    QList<BookmarkTreeNodePtr> chain;
    for (BookmarkTreeNodePtr at = node; at && at->hasBookmark(); at = at->parentNode())
        chain.prepend(at);
    BookmarkTreeNodePtr current = _bootNode;
    for (const BookmarkTreeNodePtr& entry : chain) {
        // Only a folder can be reused; a bookmark is always added.
        const BookmarkTreeNodePtr existing = entry->isFolder ? BookmarkTreeNode::findNodeSame(_bootNode, entry) : nullptr;
        if (existing && existing->isFolder) {
            current = existing;
            continue;
        }
        BookmarkTreeNodePtr attached = current->addSubNode(zelto(entry->title(), entry->url(), entry->isFolder), entry->sameItemIndex);
        if (entry->isFolder && attached)
            current = attached;
    }
    return 0;
}

qint64 PCIO_Sub_SF::f_Set(const std::any& item, qint64, qint64 nindex, QxBackItem*)
{
    const BookmarkTreeNodePtr phone = BookmarkTreeNode::nodeOfItem(item);
    if (!phone || nindex < 0 || nindex >= mBookmarksBack.size())
        return 0;
    const BookmarkTreeNodePtr mac = mBookmarksBack.at(nindex);
    if (!mac->isFolder && mac->zeltoBookmark())
        mac->zeltoBookmark()->setTitle(phone->title());
    return 0;
}

qint64 PCIO_Sub_SF::f_Del(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= mBookmarksBack.size())
        return 0;
    const BookmarkTreeNodePtr node = mBookmarksBack.at(nindex);
    if (node->isFolder && _backList) {
        const QList<BookmarkTreeNodePtr> below = node->descendants();
        for (qint64 i = 0; i < mBookmarksBack.size() && i < _backList->f_Count(); ++i) {
            if (below.contains(mBookmarksBack.at(i)))
                _backList->f_GetBackByIndex(i)->nUse = 1;
        }
    }
    if (BookmarkTreeNodePtr parent = node->parentNode())
        parent->removeSubNode(node);
    PCLogControl::outputLog("Pimora log: PC SF f_Del title:%s,url:%s,isfolder:%d", qPrintable(QXMask(node->title())),
                            qPrintable(QXMask(node->url())), int(node->isFolder));
    return 0;
}

bool PCIO_Sub_SF::f_IsOK()
{
    return QFileInfo(m_bookmarkFile).isReadable();
}

std::any PCIO_Sub_SF::f_LoadBK(const QString& path)
{
    _bootNodeOldPH.reset();
    _bootNodeOldPC.reset();
    const std::optional<QVariantMap> saved = QFileInfo::exists(path) ? PropertyList::readDictionary(path) : std::nullopt;
    if (!saved)
        return {};
    // The saved trees must not stand in for the file's entries.
    const QHash<QString, QVariantMap> read = m_readEntries;
    _bootNodeOldPH = treeNodeFromDictionary(*saved);
    _bootNodeOldPC = treeNodeFromDictionary(*saved);
    m_readEntries = read;
    return *saved;
}

bool PCIO_Sub_SF::f_saveBK(const QString& path)
{
    if (!_bootNode)
        return false;
    if (!updateAllBookMarks())
        return false;
    return PropertyList::write(path, dictionaryFromTreeNode(_bootNode));
}

qint64 PCIO_Sub_SF::f_PHSTATE(const std::any& saved, const std::any& node)
{
    return BookmarkTreeNode::savedState(saved, node, _bootNodeOldPH);
}

qint64 PCIO_Sub_SF::f_PCSTATE(const std::any& saved, const std::any& node)
{
    return BookmarkTreeNode::savedState(saved, node, _bootNodeOldPC);
}
