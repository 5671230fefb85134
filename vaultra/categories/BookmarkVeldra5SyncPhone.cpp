#include "BookmarkVeldra5SyncPhone.h"

#include "BookmarkVeldra5IO.h"
#include "WSPresence.h"

#include "PCLogControl.h"
#include "WSBrowserBookmarkZelto.h"

#include <QStringList>

BookmarkVeldra5SyncPhone::BookmarkVeldra5SyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

BookmarkVeldra5SyncPhone::~BookmarkVeldra5SyncPhone() = default;

std::shared_ptr<BookmarkVeldra5IO> BookmarkVeldra5SyncPhone::bookmarkIO() const
{
    return std::dynamic_pointer_cast<BookmarkVeldra5IO>(deviceIO());
}

void BookmarkVeldra5SyncPhone::buildTree(const BookmarkTreeNode::Ptr& root,
                                         QList<std::shared_ptr<WSBrowserBookmarkZelto>> pending,
                                         SyncList& treeDictionary,
                                         const std::function<void(const WSBrowserBookmarkZelto&)>& placed)
{
    while (!pending.isEmpty()) {
        bool placedAny = false;
        for (const BookmarkTreeNode::Ptr& folder : root->allFolderLeafNode()) {
            for (auto it = pending.begin(); it != pending.end();) {
                const auto& bookmark = *it;
                const bool placeable = bookmark && bookmark->parent() == folder->nId
                                       && (bookmark->folder() || !bookmark->url().isEmpty());
                if (!placeable) {
                    ++it;
                    continue;
                }
                folder->addSubNode(bookmark);
                treeDictionary.insert(QString::number(bookmark->_ID()), qint64(0));
                if (placed)
                    placed(*bookmark);
                it = pending.erase(it);
                placedAny = true;
            }
        }
        if (!placedAny)
            break;
    }
}

std::optional<SyncList> BookmarkVeldra5SyncPhone::getList()
{
    const auto io = bookmarkIO();
    if (!io)
        return m_treeDictionary;
    SyncList treeDictionary;
    m_bootNode = BookmarkTreeNode::initWithBookMark(nullptr);
    m_isFolderSupported = io->isFolderSupported();
    if (!m_isFolderSupported)
        m_bootNode->nId = 0;
    const auto bookmarks = io->getBookmarks();
    // Counts and ids only: titles and addresses are the user's browsing.
    PCLogControl::outputLog("bookmark getList = %lld", bookmarks ? qint64(bookmarks->size()) : qint64(-1));
    if (bookmarks) {
        buildTree(m_bootNode, *bookmarks, treeDictionary, [](const WSBrowserBookmarkZelto& bookmark) {
            PCLogControl::outputLog("bookmark = %lld:%lld:%d", bookmark._ID(), bookmark.parent(),
                                    int(bookmark.folder()));
        });
    }
    PCLogControl::outputLog("bookmark treeDictionary = %s",
                            qUtf8Printable(QStringList(treeDictionary.keys()).join(QLatin1Char(','))));
    m_treeDictionary = treeDictionary;
    return treeDictionary;
}

WSObjectPtr BookmarkVeldra5SyncPhone::get(qint64 nID)
{
    return wsUpcast(BookmarkTreeNode::getNode(m_bootNode, nID));
}

std::shared_ptr<WSBrowserBookmarkZelto>
BookmarkVeldra5SyncPhone::toWSBrowserBookmarkZelto(const WSBrowserBookmarkZelto& source, qint64 nID,
                                                   qint64 parentID) const
{
    auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
    for (const int field :
         {WSBrowserBookmarkZelto::kurl, WSBrowserBookmarkZelto::ktitle, WSBrowserBookmarkZelto::kcreatedDate,
          WSBrowserBookmarkZelto::kdirty, WSBrowserBookmarkZelto::kfavicon, WSBrowserBookmarkZelto::kfolder,
          WSBrowserBookmarkZelto::klastVisitedDate, WSBrowserBookmarkZelto::kmodifiedDate,
          WSBrowserBookmarkZelto::kversion, WSBrowserBookmarkZelto::kvisits}) {
        bookmark->setValueAt(field, source.valueAt(field));
        WSPresence::flag(*bookmark, field);
    }
    if (nID >= 0) {
        bookmark->set_ID(nID);
        WSPresence::flag(*bookmark, WSBrowserBookmarkZelto::k_ID);
    }
    qint64 parent = source.parent();
    if (parentID >= 1)
        parent = parentID;
    else if (m_isFolderSupported && source.parent() == 0)
        parent = 1;
    bookmark->setParent(parent);
    WSPresence::flag(*bookmark, WSBrowserBookmarkZelto::kparent);
    return bookmark;
}

std::shared_ptr<WSBrowserBookmarkZelto> BookmarkVeldra5SyncPhone::addMarkBook(const WSBrowserBookmarkZelto& source,
                                                                            qint64 parentID)
{
    const auto io = bookmarkIO();
    if (!io)
        return nullptr;
    const auto reply = io->addBookmarks({toWSBrowserBookmarkZelto(source, -1, parentID)});
    return reply && !reply->isEmpty() ? reply->first() : nullptr;
}

int BookmarkVeldra5SyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto node = wsDowncast<BookmarkTreeNode>(item);
    if (!node || !node->bookmark || !bookmarkIO() || !m_bootNode)
        return -1;
    const qint64 rootID = m_bootNode->nId;
    QList<BookmarkTreeNode::Ptr> chain{node};
    for (BookmarkTreeNode::Ptr current = node; current->parent() && current->parentId > rootID;) {
        current = current->parent();
        chain.append(current);
    }
    qint64 parentID = rootID;
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        const BookmarkTreeNode::Ptr& wanted = *it;
        if (!wanted->bookmark)
            continue;
        const BookmarkTreeNode::Ptr match = BookmarkTreeNode::findNodeSame(m_bootNode, wanted);
        if (match && match->isFolder) {
            parentID = match->nId;
            continue;
        }
        const auto created = addMarkBook(*wanted->bookmark, parentID);
        if (!created)
            continue;
        if (const BookmarkTreeNode::Ptr folder = BookmarkTreeNode::getNode(m_bootNode, parentID))
            folder->addSubNode(created, wanted->sameItemIndex);
        if (created->folder())
            parentID = created->_ID();
    }
    return 0;
}

int BookmarkVeldra5SyncPhone::set(const WSObjectPtr& item, const QVariant&, qint64 nID)
{
    const auto io = bookmarkIO();
    if (!io)
        return -1;
    const auto node = wsDowncast<BookmarkTreeNode>(item);
    if (!node || !node->bookmark)
        return -1;
    io->editRecord(wsUpcast(toWSBrowserBookmarkZelto(*node->bookmark, nID, -1)));
    return 0;
}

int BookmarkVeldra5SyncPhone::del(qint64 nID)
{
    const auto io = bookmarkIO();
    if (!io)
        return -1;
    io->removeRecord(nID);
    return 0;
}
