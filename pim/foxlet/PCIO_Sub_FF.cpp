#include "PCIO_Sub_FF.h"

#include "IQXDeivceIO.h"
#include "PCLogControl.h"
#include "PropertyList.h"
#include "QXUtility.h"
#include "WSBrowserBookmarkZelto.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>

namespace {

const QString zeltoTitle = QStringLiteral("Zelto Bookmarks");

// One statement with its values bound; finalized when it goes.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt; }
    Statement& bind(int index, qint64 value)
    {
        if (m_stmt)
            sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement& bind(int index, const QString& value)
    {
        if (m_stmt) {
            const QByteArray utf8 = value.toUtf8();
            sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    bool run() { return step() == SQLITE_DONE; }
    qint64 int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    // NULL reads as the given text.
    QString text(int column, const QString& ifNull) const
    {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return value ? QString::fromUtf8(value) : ifNull;
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// What a content match compares first: a folder's title, a bookmark's
// address ignoring case.
QString contentKey(const BookmarkTreeNodePtr& node)
{
    return node->isFolder ? QStringLiteral("F") + node->title() : QStringLiteral("U") + node->url().toLower();
}

std::shared_ptr<WSBrowserBookmarkZelto> zelto(const QString& title, const QString& url, bool folder, qint64 id, qint64 parent)
{
    auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
    bookmark->setTitle(title);
    if (!folder)
        bookmark->setUrl(url);
    bookmark->setFolder(folder);
    bookmark->set_ID(id);
    bookmark->setParent(parent);
    return bookmark;
}

} // namespace

PCIO_Sub_FF::PCIO_Sub_FF(IQXDeivceIO* phoneIO)
{
    m_DC = phoneIO;
}

PCIO_Sub_FF::~PCIO_Sub_FF()
{
    endTransaction(false);
    sqlite3_close(databaseHandle);
}

QString PCIO_Sub_FF::profileFolder()
{
    const QString chosen = QSettings().value(QLatin1String(profileSettingKey)).toString();
    if (!chosen.isEmpty())
        return chosen;
    const QString base = QDir::homePath() + QStringLiteral("/.mozilla/firefox");
    QSettings ini(base + QStringLiteral("/profiles.ini"), QSettings::IniFormat);
    const QStringList groups = ini.childGroups();
    auto resolve = [&](const QString& path, bool relative) {
        return relative ? QDir(base).filePath(path) : path;
    };
    for (const QString& group : groups) {
        if (group.startsWith(QLatin1String("Install")) && !ini.value(group + QStringLiteral("/Default")).toString().isEmpty()) {
            // An install section's path is relative to the Firefox folder
            // unless it is absolute.
            const QString path = ini.value(group + QStringLiteral("/Default")).toString();
            return resolve(path, QDir::isRelativePath(path));
        }
    }
    QString first;
    for (const QString& group : groups) {
        if (!group.startsWith(QLatin1String("Profile")))
            continue;
        const QString path = resolve(ini.value(group + QStringLiteral("/Path")).toString(),
                                     ini.value(group + QStringLiteral("/IsRelative"), 1).toInt() == 1);
        if (ini.value(group + QStringLiteral("/Default")).toInt() == 1)
            return path;
        if (first.isEmpty())
            first = path;
    }
    return first;
}

bool PCIO_Sub_FF::profileInUse(const QString& profile)
{
    // Firefox's lock is a symbolic link whose target reads "<address>:+<pid>".
    const QString raw = QFile::symLinkTarget(profile + QStringLiteral("/lock"));
    if (raw.isEmpty())
        return false;
    const QString name = QFileInfo(raw).fileName();
    const qsizetype plus = name.lastIndexOf(QLatin1String(":+"));
    if (plus < 0)
        return false;
    bool ok = false;
    const qint64 pid = name.mid(plus + 2).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool PCIO_Sub_FF::initDBFile()
{
    const QString profile = profileFolder();
    if (profile.isEmpty()) {
        PCLogControl::outputLog("Pimora log: FF no Firefox profile");
        return false;
    }
    if (profileInUse(profile)) {
        PCLogControl::outputLog("Pimora log: FF the Firefox profile is in use");
        return false;
    }
    return initDatabase(profile + QStringLiteral("/places.sqlite"));
}

bool PCIO_Sub_FF::initDatabase(const QString& path)
{
    endTransaction(false);
    sqlite3_close(databaseHandle);
    databaseHandle = nullptr;
    if (!QFileInfo::exists(path))
        return false;
    mBookmarkFile = path;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &databaseHandle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(databaseHandle);
        databaseHandle = nullptr;
        return false;
    }
    // The run's one transaction, taken now: a database Firefox holds (it
    // keeps its own exclusive lock) refuses it, and the run then writes nothing.
    if (sqlite3_exec(databaseHandle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        PCLogControl::outputLog("Pimora log: FF the Firefox database is locked");
        sqlite3_close(databaseHandle);
        databaseHandle = nullptr;
        return false;
    }
    m_inTransaction = true;
    return true;
}

void PCIO_Sub_FF::endTransaction(bool commit)
{
    if (!m_inTransaction || !databaseHandle)
        return;
    m_inTransaction = false;
    if (!commit || sqlite3_exec(databaseHandle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(databaseHandle, "ROLLBACK", nullptr, nullptr, nullptr);
}

qint64 PCIO_Sub_FF::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(databaseHandle);
}

qint64 PCIO_Sub_FF::getZeltoFolder()
{
    // Folders only: a bookmark that happens to carry the title is not it.
    // Nor is a folder of that title inside it (a phone folder of the same
    // name, synchronised in): taking that one would leave the rest of the
    // folder out of the run, to be deleted on the phone and copied again.
    // A folder that is its own parent (a damaged profile) is not inside
    // another.
    Statement query(databaseHandle,
                    "WITH RECURSIVE named(id) AS (SELECT moz_bookmarks.id FROM moz_bookmarks "
                    "WHERE moz_bookmarks.type = 2 AND moz_bookmarks.title = ?1), "
                    "above(folder, id) AS (SELECT moz_bookmarks.id, moz_bookmarks.parent FROM moz_bookmarks "
                    "JOIN named ON moz_bookmarks.id = named.id "
                    "UNION SELECT above.folder, moz_bookmarks.parent FROM moz_bookmarks JOIN above ON moz_bookmarks.id = above.id) "
                    "SELECT id FROM named WHERE id NOT IN (SELECT above.folder FROM above JOIN named ON above.id = named.id "
                    "AND above.id != above.folder) "
                    "ORDER BY id");
    query.bind(1, zeltoTitle);
    qint64 id = -1;
    while (query.step() == SQLITE_ROW)
        id = query.int64(0);
    return id;
}

qint64 PCIO_Sub_FF::addZeltoFolder()
{
    return addFolder(zeltoTitle, 2);
}

qint64 PCIO_Sub_FF::getURLID(const QString& url)
{
    Statement query(databaseHandle, "SELECT id FROM moz_places WHERE url = ?");
    query.bind(1, url);
    qint64 id = -1;
    while (query.step() == SQLITE_ROW)
        id = query.int64(0);
    return id;
}

qint64 PCIO_Sub_FF::addURLID(const QString& url)
{
    Statement insert(databaseHandle, "insert into moz_places(url) Values(?)");
    return insert.bind(1, url).run() ? lastInsertRowId() : -1;
}

qint64 PCIO_Sub_FF::editBookmark(const QString& title, qint64 urlID, qint64 parentID, qint64 rowID)
{
    if (rowID < 0) {
        Statement insert(databaseHandle, "insert into moz_bookmarks(parent, fk, title, position, type) Values(?, ?, ?, 0, 1)");
        return insert.bind(1, parentID).bind(2, urlID).bind(3, title).run() ? lastInsertRowId() : 0;
    }
    // The row's own columns are rewritten in place; a replace would drop the
    // values Firefox keeps in the others (its guid, dates, sync state).
    Statement update(databaseHandle, "update moz_bookmarks set parent = ?, fk = ?, title = ?, position = 0, type = 1 WHERE id = ?");
    return update.bind(1, parentID).bind(2, urlID).bind(3, title).bind(4, rowID).run() ? rowID : 0;
}

bool PCIO_Sub_FF::deleteBookmarkByID(qint64 rowID)
{
    // A folder goes with everything below it: rows left behind would point
    // at a parent that no longer exists.
    Statement remove(databaseHandle,
                     "WITH RECURSIVE subtree(id) AS (SELECT ? UNION SELECT moz_bookmarks.id FROM moz_bookmarks "
                     "JOIN subtree ON moz_bookmarks.parent = subtree.id) "
                     "DELETE FROM moz_bookmarks WHERE id IN subtree");
    return remove.bind(1, rowID).run();
}

qint64 PCIO_Sub_FF::addFolder(const QString& title, qint64 parentId)
{
    Statement insert(databaseHandle, "insert into moz_bookmarks(type, parent, position, title) Values(2, ?, 1, ?)");
    return insert.bind(1, parentId).bind(2, title).run() ? lastInsertRowId() : -1;
}

qint64 PCIO_Sub_FF::newBookmark(const QString& title, const QString& urlString, qint64 folderID)
{
    qint64 urlID = getURLID(urlString);
    if (urlID < 0)
        urlID = addURLID(urlString);
    return editBookmark(title, urlID, folderID, -1);
}

BookmarkTreeNodePtr PCIO_Sub_FF::updateBookmarks(qint64 folderID)
{
    QSet<qint64> reached;
    return updateBookmarks(folderID, reached, 0);
}

BookmarkTreeNodePtr PCIO_Sub_FF::updateBookmarks(qint64 folderID, QSet<qint64>& reached, int depth)
{
    // The rows are outside input: a folder among its own descendants (or
    // its own parent) is read once, and folders nested deeper than any
    // profile nests them are left out, so the walk always ends.
    if (reached.contains(folderID) || depth > maxFolderDepth) {
        PCLogControl::outputLog("Pimora log: FF folder %lld is left out: it lies in a loop or too deep", folderID);
        return nullptr;
    }
    reached.insert(folderID);
    BookmarkTreeNodePtr folder;
    if (folderID == mFolderID) {
        folder = BookmarkTreeNode::initWithBookMark();
        folder->nId = mFolderID;
    } else {
        Statement own(databaseHandle, "SELECT moz_bookmarks.title, moz_bookmarks.parent, moz_bookmarks.lastModified FROM moz_bookmarks "
                                      "WHERE moz_bookmarks.type = 2 AND moz_bookmarks.id = ?");
        if (own.bind(1, folderID).step() != SQLITE_ROW)
            return nullptr;
        auto bookmark = zelto(own.text(0, QStringLiteral("null")), {}, true, folderID, own.int64(1));
        bookmark->setModifiedDate(own.int64(2));
        folder = BookmarkTreeNode::initWithBookMark(bookmark);
    }
    QList<qint64> subFolders;
    {
        Statement query(databaseHandle, "SELECT moz_bookmarks.id FROM moz_bookmarks WHERE moz_bookmarks.type = 2 AND moz_bookmarks.parent = ?");
        query.bind(1, folderID);
        while (query.step() == SQLITE_ROW)
            subFolders.append(query.int64(0));
    }
    for (qint64 id : subFolders) {
        if (BookmarkTreeNodePtr sub = updateBookmarks(id, reached, depth + 1))
            folder->addSubTreeNode(sub);
    }
    Statement query(databaseHandle, "SELECT moz_bookmarks.id, moz_bookmarks.title, moz_places.url, moz_bookmarks.lastModified "
                                    "FROM moz_bookmarks LEFT JOIN moz_places ON moz_bookmarks.fk = moz_places.id "
                                    "WHERE moz_bookmarks.type = 1 AND moz_bookmarks.parent = ?");
    query.bind(1, folderID);
    while (query.step() == SQLITE_ROW) {
        auto bookmark = zelto(query.text(1, QStringLiteral("null")), query.text(2, QStringLiteral("")), false, query.int64(0), folderID);
        bookmark->setModifiedDate(query.int64(3));
        folder->addSubTreeNode(BookmarkTreeNode::initWithBookMark(bookmark));
    }
    return folder;
}

std::unique_ptr<QXBackList> PCIO_Sub_FF::f_GetEditList()
{
    _isFolderSupported = m_DC && m_DC->isFolderSupported();
    if (!_isFolderSupported)
        PCLogControl::outputLog("Pimora log: GG isFolderSupported = %d", 0);
    if (!databaseHandle && !initDBFile())
        return nullptr;
    mFolderID = getZeltoFolder();
    if (mFolderID < 0)
        mFolderID = addZeltoFolder();
    if (mFolderID < 0)
        return nullptr;
    _bootNode = updateBookmarks(mFolderID);
    if (!_bootNode)
        return nullptr;
    // An empty folder is an empty list, never a failed read.
    const QList<BookmarkTreeNodePtr> nodes = _bootNode->descendants();
    mBookmarksBack.clear();
    m_byContent.clear();
    auto list = std::make_unique<QXBackList>(nodes.size());
    _backList = list.get();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const BookmarkTreeNodePtr& node : nodes) {
        if (node->isFolder && !_isFolderSupported)
            continue;
        m_byContent[contentKey(node)].append(mBookmarksBack.size());
        mBookmarksBack.append(node);
        QxBackItem record;
        record.ldtPC = now;
        _backList->f_AddItem(&record);
    }
    return list;
}

std::any PCIO_Sub_FF::f_Get(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= mBookmarksBack.size())
        return {};
    return mBookmarksBack.at(nindex);
}

qint64 PCIO_Sub_FF::f_FindItem(const std::any& item, QXBackList* list)
{
    const BookmarkTreeNodePtr node = BookmarkTreeNode::nodeOfItem(item);
    if (!node || !list)
        return -1;
    // Only entries of the same key can be the same: the first of them, in
    // edit-list order, that is not matched yet.
    for (qint64 i : m_byContent.value(contentKey(node))) {
        if (i < list->f_Count() && list->f_GetBackByIndex(i)->nUse != 1 && BookmarkTreeNode::same(mBookmarksBack.at(i), node))
            return i;
    }
    return -1;
}

qint64 PCIO_Sub_FF::f_Add(const std::any& item, QxBackItem*)
{
    const BookmarkTreeNodePtr node = BookmarkTreeNode::nodeOfItem(item);
    if (!node || !_bootNode)
        return -1;
    if (!_isFolderSupported) {
        auto bookmark = zelto(node->title(), node->url(), false, -1, mFolderID);
        const qint64 row = newBookmark(node->title(), node->url(), mFolderID);
        if (row <= 0)
            return -1;
        bookmark->set_ID(row);
        _bootNode->addSubNode(bookmark, node->sameItemIndex);
        return 0;
    }
    QList<BookmarkTreeNodePtr> chain;
    for (BookmarkTreeNodePtr at = node; at && at->hasBookmark(); at = at->parentNode())
        chain.prepend(at);
    BookmarkTreeNodePtr current = _bootNode;
    for (const BookmarkTreeNodePtr& entry : chain) {
        // Only a folder can be reused; a bookmark is always added.
        const BookmarkTreeNodePtr existing = entry->isFolder ? BookmarkTreeNode::findFolderSame(_bootNode, entry) : nullptr;
        if (existing && existing->isFolder) {
            current = existing;
            continue;
        }
        const qint64 parentID = current ? current->nId : mFolderID;
        const qint64 row = entry->isFolder ? addFolder(entry->title(), parentID)
                                           : newBookmark(entry->title(), entry->url(), parentID);
        // A failed insert is reported: the pass then ends and saves nothing.
        if (row <= 0)
            return -1;
        auto bookmark = zelto(entry->title(), entry->url(), entry->isFolder, row, parentID);
        BookmarkTreeNodePtr attached = current->addSubNode(bookmark, entry->sameItemIndex);
        if (entry->isFolder)
            current = attached;
    }
    return 0;
}

qint64 PCIO_Sub_FF::f_Set(const std::any& item, qint64, qint64 nindex, QxBackItem*)
{
    const BookmarkTreeNodePtr phone = BookmarkTreeNode::nodeOfItem(item);
    if (!phone || nindex < 0 || nindex >= mBookmarksBack.size())
        return 0;
    const BookmarkTreeNodePtr mac = mBookmarksBack.at(nindex);
    if (mac->isFolder || !mac->zeltoBookmark())
        return 0;
    mac->zeltoBookmark()->setTitle(phone->title());
    // This node's own row: another row with the same address elsewhere in
    // Firefox stays as it is.
    qint64 urlID = getURLID(mac->url());
    if (urlID < 0)
        urlID = addURLID(mac->url());
    return editBookmark(phone->title(), urlID, mac->zeltoBookmark()->parent(), mac->nId) > 0 ? 0 : -1;
}

qint64 PCIO_Sub_FF::f_Del(qint64, qint64 nindex)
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
    deleteBookmarkByID(node->nId);
    if (BookmarkTreeNodePtr parent = node->parentNode())
        parent->removeSubNode(node);
    return 0;
}

bool PCIO_Sub_FF::f_IsOK()
{
    return !mBookmarkFile.isEmpty() && QFileInfo(mBookmarkFile).isReadable();
}

BookmarkTreeNodePtr PCIO_Sub_FF::treeNodeFromDictionary(const QVariantMap& entry)
{
    BookmarkTreeNodePtr node;
    const qint64 id = entry.value(QStringLiteral("id")).toString().toLongLong();
    const qint64 parent = entry.value(QStringLiteral("parentid")).toString().toLongLong();
    const QString name = entry.value(QStringLiteral("name")).toString();
    if (name == zeltoTitle && id == mFolderID && parent == -1) {
        node = BookmarkTreeNode::initWithBookMark();
        node->nId = mFolderID;
    } else {
        node = BookmarkTreeNode::initWithBookMark(zelto(name, {}, true, id, parent));
    }
    for (const QVariant& value : entry.value(QStringLiteral("children")).toList()) {
        const QVariantMap child = value.toMap();
        if (child.value(QStringLiteral("type")).toString() == QLatin1String("url")) {
            node->addSubTreeNode(BookmarkTreeNode::initWithBookMark(
                zelto(child.value(QStringLiteral("name")).toString(), child.value(QStringLiteral("url")).toString(), false,
                      child.value(QStringLiteral("id")).toString().toLongLong(),
                      child.value(QStringLiteral("parentid")).toString().toLongLong())));
        } else {
            node->addSubTreeNode(treeNodeFromDictionary(child));
        }
    }
    return node;
}

QVariantMap PCIO_Sub_FF::dictionaryFromTreeNode(const BookmarkTreeNodePtr& node)
{
    QVariantMap entry;
    const auto& bookmark = node->zeltoBookmark();
    const bool folder = node->isFolder;
    const qint64 id = bookmark && !folder ? bookmark->_ID() : node->nId;
    const qint64 parent = bookmark && !folder ? bookmark->parent() : node->parentId;
    entry.insert(QStringLiteral("name"), node->nId == mFolderID && !node->hasBookmark() ? zeltoTitle : node->title());
    entry.insert(QStringLiteral("type"), folder ? QStringLiteral("folder") : QStringLiteral("url"));
    entry.insert(QStringLiteral("id"), QString::number(id));
    entry.insert(QStringLiteral("parentid"), QString::number(parent));
    if (!folder)
        entry.insert(QStringLiteral("url"), node->url());
    QVariantList children;
    for (const BookmarkTreeNodePtr& child : node->children())
        children.append(dictionaryFromTreeNode(child));
    if (!children.isEmpty())
        entry.insert(QStringLiteral("children"), children);
    return entry;
}

std::any PCIO_Sub_FF::f_LoadBK(const QString& path)
{
    _bootNodeOldPH.reset();
    _bootNodeOldPC.reset();
    const std::optional<QVariantMap> saved = QFileInfo::exists(path) ? PropertyList::readDictionary(path) : std::nullopt;
    if (!saved)
        return {};
    _bootNodeOldPH = treeNodeFromDictionary(*saved);
    _bootNodeOldPC = treeNodeFromDictionary(*saved);
    return *saved;
}

bool PCIO_Sub_FF::f_saveBK(const QString& path)
{
    if (!_bootNode || !m_inTransaction)
        return false;
    m_inTransaction = false;
    if (sqlite3_exec(databaseHandle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(databaseHandle, "ROLLBACK", nullptr, nullptr, nullptr);
        PCLogControl::outputLog("Pimora log: FF the Firefox database could not be written");
        return false;
    }
    return PropertyList::write(path, dictionaryFromTreeNode(_bootNode));
}

qint64 PCIO_Sub_FF::f_PHSTATE(const std::any& saved, const std::any& node)
{
    return BookmarkTreeNode::savedState(saved, node, _bootNodeOldPH);
}

qint64 PCIO_Sub_FF::f_PCSTATE(const std::any& saved, const std::any& node)
{
    return BookmarkTreeNode::savedState(saved, node, _bootNodeOldPC);
}
