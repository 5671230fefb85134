#include "PCIO_Sub_GG.h"

#include "ChromeStandIn.h"
#include "IQXDeivceIO.h"
#include "PCLogControl.h"
#include "PropertyList.h"
#include "QXUtility.h"
#include "ScriptDescriptor.h"
#include "WSBrowserBookmarkZelto.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

const QString zeltoTitle = QStringLiteral("Zelto Bookmarks");
// Chrome's id of its bookmarks bar.
constexpr qint64 barId = 1;

std::shared_ptr<WSBrowserBookmarkZelto> zelto(const QString& title, const QString& url, bool folder)
{
    auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
    bookmark->setTitle(title);
    if (!folder && !url.isNull())
        bookmark->setUrl(url);
    bookmark->setFolder(folder);
    return bookmark;
}

} // namespace

PCIO_Sub_GG::PCIO_Sub_GG(IQXDeivceIO* phoneIO)
{
    m_DC = phoneIO;
}

QString PCIO_Sub_GG::newFolderScript(const QString& parentPath, const QString& title)
{
    return QStringLiteral("tell application \"Google Chrome\"\n         set folderItem to %1 of bookmarks bar\n         tell folderItem\n"
                          "         set newItem to make new bookmark folder with properties {title:\"%2\"}\n"
                          "         return id of newItem\n         end tell\n         end tell")
        .arg(parentPath, f_GetTRUESTR(title));
}

QString PCIO_Sub_GG::newBookmarkScript(const QString& parentPath, const QString& url, const QString& title)
{
    return QStringLiteral("tell application \"Google Chrome\"\n         set folderItem to %1 of bookmarks bar\n         tell folderItem\n"
                          "         set newItem to make new bookmark item with properties {URL:\"%2\", title:\"%3\"}\n"
                          "         return id of newItem\n         end tell\n         end tell")
        .arg(parentPath, f_GetTRUESTR(url), f_GetTRUESTR(title));
}

QString PCIO_Sub_GG::renameScript(const QString& path, const QString& title)
{
    return QStringLiteral("tell application \"Google Chrome\"\n         set _result to %1 of bookmarks bar\n"
                          "         set title of _result to \"%2\"\n         end tell")
        .arg(path, f_GetTRUESTR(title));
}

QString PCIO_Sub_GG::deleteScript(const QString& path)
{
    return QStringLiteral("tell application \"Google Chrome\"\n     delete %1 of bookmarks bar\n     end tell").arg(path);
}

BookmarkTreeNodePtr PCIO_Sub_GG::treeNodeFromArray(const QList<std::shared_ptr<WSBrowserBookmarkZelto>>& records)
{
    _bootID = -1;
    if (records.isEmpty())
        return nullptr;
    QList<std::shared_ptr<WSBrowserBookmarkZelto>> remaining;
    for (const auto& record : records) {
        if (record->folder() && record->parent() == barId && record->title() == zeltoTitle)
            _bootID = record->_ID();
        else
            remaining.append(record);
    }
    if (_bootID < 0)
        return nullptr;
    BookmarkTreeNodePtr root = BookmarkTreeNode::initWithBookMark();
    bool attached = true;
    while (!remaining.isEmpty() && attached) {
        attached = false;
        const QList<BookmarkTreeNodePtr> folders = root->isLeaf() ? QList<BookmarkTreeNodePtr>{root} : root->allFolderLeafNode();
        for (const BookmarkTreeNodePtr& folder : folders) {
            const qint64 id = folder == root ? _bootID : folder->nId;
            for (auto it = remaining.begin(); it != remaining.end();) {
                if ((*it)->parent() == id) {
                    folder->addSubNode(*it);
                    it = remaining.erase(it);
                    attached = true;
                } else {
                    ++it;
                }
            }
        }
    }
    return root;
}

qint64 PCIO_Sub_GG::chromeId(const BookmarkTreeNodePtr& node) const
{
    return node == _bootNode || !node->hasBookmark() ? _bootID : node->nId;
}

QString PCIO_Sub_GG::getBookmarkTreeString(const BookmarkTreeNodePtr& node) const
{
    QString path = (node->isFolder ? QStringLiteral("bookmark folder id %1") : QStringLiteral("bookmark item id %1")).arg(chromeId(node));
    qint64 lastParent = node->parentId;
    for (BookmarkTreeNodePtr at = node->parentNode(); at; at = at->parentNode()) {
        path += QStringLiteral(" of bookmark folder id %1").arg(chromeId(at));
        lastParent = at->parentId;
    }
    if (lastParent == _bootID)
        path += QStringLiteral(" of bookmark folder id %1").arg(_bootID);
    return path;
}

bool PCIO_Sub_GG::addUrlItem(const BookmarkTreeNodePtr& parent, const BookmarkTreeNodePtr& newNode)
{
    const qint64 parentId = chromeId(parent);
    const QString parentPath = getBookmarkTreeString(parent);
    const QString script = newNode->isFolder ? newFolderScript(parentPath, newNode->title())
                                             : newBookmarkScript(parentPath, newNode->url(), newNode->title());
    const ScriptDescriptorPtr result = f_DoScrip(script);
    if (!result || result->type() != ScriptDescriptor::Type::Integer)
        return false;
    const qint64 id = f_GetEDINT(ScriptDescriptor::list({result}), 0);
    if (id == -1)
        return false;
    newNode->zeltoBookmark()->set_ID(id);
    newNode->zeltoBookmark()->setParent(parentId);
    newNode->nId = id;
    newNode->parentId = parentId;
    return true;
}

bool PCIO_Sub_GG::editUrlItem(const BookmarkTreeNodePtr& node, const QString& title)
{
    return f_DoScrip(renameScript(getBookmarkTreeString(node), title)) != nullptr;
}

bool PCIO_Sub_GG::deleteUrlItem(const BookmarkTreeNodePtr& node)
{
    return f_DoScrip(deleteScript(getBookmarkTreeString(node))) != nullptr;
}

std::unique_ptr<QXBackList> PCIO_Sub_GG::f_GetEditList()
{
    _isFolderSupported = m_DC && m_DC->isFolderSupported();
    if (!_isFolderSupported)
        PCLogControl::outputLog("Pimora log: GG isFolderSupported = %d", 0);
    mBookmarksBack.clear();
    const ScriptDescriptorPtr result = f_DoScrip(ChromeStandIn::readScript());
    if (!result || result->type() != ScriptDescriptor::Type::List)
        return nullptr;
    QList<std::shared_ptr<WSBrowserBookmarkZelto>> records;
    for (qint64 i = 0; i < result->count(); ++i) {
        const ScriptDescriptorPtr row = result->item(i + 1);
        const QString third = f_GetEDStr(row, 2);
        auto bookmark = zelto(f_GetEDStr(row, 1), third, third == QLatin1String("folder"));
        bookmark->set_ID(f_GetEDINT(row, 0));
        bookmark->setParent(f_GetEDINT(row, 3));
        records.append(bookmark);
    }
    _bootNode = treeNodeFromArray(records);
    if (!_bootNode)
        return nullptr;
    // An empty folder is an empty list, never a failed read.
    const QList<BookmarkTreeNodePtr> nodes = _bootNode->descendants();
    auto list = std::make_unique<QXBackList>(nodes.size());
    _backList = list.get();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const BookmarkTreeNodePtr& node : nodes) {
        if (node->isFolder && !_isFolderSupported)
            continue;
        mBookmarksBack.append(node);
        QxBackItem record;
        record.ldtPC = now;
        list->f_AddItem(&record);
    }
    return list;
}

std::any PCIO_Sub_GG::f_Get(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= mBookmarksBack.size())
        return {};
    return mBookmarksBack.at(nindex);
}

qint64 PCIO_Sub_GG::f_FindItem(const std::any& item, QXBackList* list)
{
    const BookmarkTreeNodePtr node = BookmarkTreeNode::nodeOfItem(item);
    if (!node)
        return -1;
    for (qint64 i = 0; i < mBookmarksBack.size(); ++i) {
        if (list && i < list->f_Count() && list->f_GetBackByIndex(i)->nUse == 1)
            continue;
        if (BookmarkTreeNode::same(mBookmarksBack.at(i), node))
            return i;
    }
    return -1;
}

qint64 PCIO_Sub_GG::f_Add(const std::any& item, QxBackItem*)
{
    const BookmarkTreeNodePtr node = BookmarkTreeNode::nodeOfItem(item);
    if (!node || !_bootNode)
        return -1;
    if (!_isFolderSupported) {
        BookmarkTreeNodePtr added = BookmarkTreeNode::initWithBookMark(zelto(node->title(), node->url(), false));
        if (!addUrlItem(_bootNode, added))
            return -1;
        _bootNode->addSubTreeNode(added, node->sameItemIndex);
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
        BookmarkTreeNodePtr added = BookmarkTreeNode::initWithBookMark(zelto(entry->title(), entry->url(), entry->isFolder));
        // Chrome refused it: reported, so the pass ends and saves nothing.
        if (!addUrlItem(current, added))
            return -1;
        current->addSubTreeNode(added, entry->sameItemIndex);
        if (entry->isFolder)
            current = added;
    }
    return 0;
}

qint64 PCIO_Sub_GG::f_Set(const std::any& item, qint64, qint64 nindex, QxBackItem*)
{
    const BookmarkTreeNodePtr phone = BookmarkTreeNode::nodeOfItem(item);
    if (!phone || nindex < 0 || nindex >= mBookmarksBack.size())
        return 0;
    const BookmarkTreeNodePtr mac = mBookmarksBack.at(nindex);
    if (mac->isFolder || !mac->zeltoBookmark())
        return 0;
    if (!editUrlItem(mac, phone->title()))
        return -1;
    mac->zeltoBookmark()->setTitle(phone->title());
    return 0;
}

qint64 PCIO_Sub_GG::f_Del(qint64, qint64 nindex)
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
    if (!deleteUrlItem(node))
        return -1;
    if (BookmarkTreeNodePtr parent = node->parentNode())
        parent->removeSubNode(node);
    return 0;
}

bool PCIO_Sub_GG::f_IsOK()
{
    return findOutlook(QStringLiteral("com.google.Chrome"));
}

BookmarkTreeNodePtr PCIO_Sub_GG::treeNodeFromDictionary(const QVariantMap& entry, bool root)
{
    BookmarkTreeNodePtr node = root && entry.value(QStringLiteral("name")).toString() == zeltoTitle
                                   ? BookmarkTreeNode::initWithBookMark()
                                   : BookmarkTreeNode::initWithBookMark(zelto(entry.value(QStringLiteral("name")).toString(), {}, true));
    for (const QVariant& value : entry.value(QStringLiteral("children")).toList()) {
        const QVariantMap child = value.toMap();
        if (child.value(QStringLiteral("type")).toString() == QLatin1String("url"))
            node->addSubTreeNode(BookmarkTreeNode::initWithBookMark(
                zelto(child.value(QStringLiteral("name")).toString(), child.value(QStringLiteral("url")).toString(), false)));
        else
            node->addSubTreeNode(treeNodeFromDictionary(child, false));
    }
    return node;
}

QVariantMap PCIO_Sub_GG::dictionaryFromTreeNode(const BookmarkTreeNodePtr& node)
{
    const QString added = QString::asprintf("%f", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    if (!node->isFolder)
        return {{QStringLiteral("name"), node->title()}, {QStringLiteral("type"), QStringLiteral("url")}, {QStringLiteral("id"), QStringLiteral("2")},
                {QStringLiteral("date_added"), added}, {QStringLiteral("url"), node->url()}};
    QVariantMap entry{{QStringLiteral("name"), node->hasBookmark() ? node->title() : zeltoTitle},
                      {QStringLiteral("type"), QStringLiteral("folder")},
                      {QStringLiteral("id"), QStringLiteral("1")},
                      {QStringLiteral("date_added"), added}};
    QVariantList children;
    for (const BookmarkTreeNodePtr& child : node->children())
        children.append(dictionaryFromTreeNode(child));
    if (!children.isEmpty())
        entry.insert(QStringLiteral("children"), children);
    return entry;
}

std::any PCIO_Sub_GG::f_LoadBK(const QString& path)
{
    _bootNodeOldPH.reset();
    _bootNodeOldPC.reset();
    const std::optional<QVariantMap> saved = QFileInfo::exists(path) ? PropertyList::readDictionary(path) : std::nullopt;
    if (!saved)
        return {};
    _bootNodeOldPC = treeNodeFromDictionary(*saved);
    _bootNodeOldPH = treeNodeFromDictionary(*saved);
    return *saved;
}

bool PCIO_Sub_GG::f_saveBK(const QString& path)
{
    if (!_bootNode)
        return false;
    PCLogControl::outputLog("Pimora log: Saving Bookmarks TreeNode: %s", qPrintable(QFileInfo(path).fileName()));
    const QVariantMap tree = dictionaryFromTreeNode(_bootNode);
    if (PropertyList::write(path, tree))
        return true;
    if (QFile::exists(path) && QFile::remove(path) && PropertyList::write(path, tree))
        return true;
    PCLogControl::outputLog("Pimora log: Save Bookmarks TreeNode failed: %s", qPrintable(QFileInfo(path).fileName()));
    return false;
}

qint64 PCIO_Sub_GG::f_PHSTATE(const std::any& saved, const std::any& node)
{
    return BookmarkTreeNode::savedState(saved, node, _bootNodeOldPH);
}

qint64 PCIO_Sub_GG::f_PCSTATE(const std::any& saved, const std::any& node)
{
    return BookmarkTreeNode::savedState(saved, node, _bootNodeOldPC);
}
