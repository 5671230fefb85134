#include "PHIO_Sub_FF.h"

#include "IQXDeivceIO.h"
#include "PCLogControl.h"
#include "QXUtility.h"
#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"

namespace {

using ZeltoList = QList<std::shared_ptr<WSBrowserBookmarkZelto>>;
using FlatList = QList<std::shared_ptr<WSBrowserBookmark>>;

void mark(WSObject& object, quint32 bit) { object.setBitmap(1, object.bitmap(1) | bit); }

} // namespace

std::unique_ptr<PHIO_Sub_FF> PHIO_Sub_FF::initWithDC(IQXDeivceIO* phoneIO)
{
    if (!phoneIO)
        return nullptr;
    std::unique_ptr<PHIO_Sub_FF> io(new PHIO_Sub_FF);
    io->m_DC = phoneIO;
    return io;
}

std::unique_ptr<QXBackList> PHIO_Sub_FF::f_GetEditList()
{
    if (m_DC) {
        _bootNode = BookmarkTreeNode::initWithBookMark();
        _isFolderSupported = m_DC->isFolderSupported();
        if (!_isFolderSupported) {
            PCLogControl::outputLog("Pimora log: %s isFolderSupported = %d", m_tag, 0);
            _bootNode->nId = 0;
        }
        // A failed listing is no tree at all: an empty phone would have every
        // Mac bookmark that was synchronised before deleted.
        const std::any listed = m_DC->getList();
        QList<BookmarkTreeNodePtr> remaining;
        if (const auto* zelto = std::any_cast<ZeltoList>(&listed)) {
            for (const auto& bookmark : *zelto) {
                PCLogControl::outputLog("Pimora log: %s phone WSBrowserBookmarkZelto id:%lld,title:%s,url:%s,parent:%lld,folder:%d",
                                        m_tag, bookmark->_ID(), qPrintable(QXMask(bookmark->title())),
                                        qPrintable(QXMask(bookmark->url())), bookmark->parent(), int(bookmark->folder()));
                remaining.append(BookmarkTreeNode::initWithBookMark(bookmark));
            }
        } else if (const auto* flat = std::any_cast<FlatList>(&listed)) {
            for (const auto& bookmark : *flat) {
                PCLogControl::outputLog("Pimora log: %s phone WSBrowserBookmark id:%lld,title:%s,url:%s", m_tag, bookmark->_ID(),
                                        qPrintable(QXMask(bookmark->title())), qPrintable(QXMask(bookmark->url())));
                remaining.append(BookmarkTreeNode::initWithBookMark(bookmark));
            }
        } else {
            _bootNode.reset();
            return nullptr;
        }
        // The root's own number belongs to the root: an entry listed under it
        // (the browser's root folder, or a bookmark of a phone that keeps
        // none) would be taken for the root by every look-up by ID, and the
        // pass would delete it as unchanged and missing on the Mac.
        remaining.removeIf([&](const BookmarkTreeNodePtr& entry) { return entry->nId == _bootNode->nId; });
        // Level by level: each round hangs the entries whose parent is an
        // empty folder of the tree; entries whose parent never appears stay out.
        bool attached = true;
        while (!remaining.isEmpty() && attached) {
            attached = false;
            const QList<BookmarkTreeNodePtr> folders = _bootNode->isLeaf() ? QList<BookmarkTreeNodePtr>{_bootNode}
                                                                            : _bootNode->allFolderLeafNode();
            for (const BookmarkTreeNodePtr& folder : folders) {
                for (auto it = remaining.begin(); it != remaining.end();) {
                    const BookmarkTreeNodePtr& entry = *it;
                    if (!_isFolderSupported || folder->nId == entry->parentId) {
                        folder->addSubTreeNode(entry);
                        it = remaining.erase(it);
                        attached = true;
                    } else {
                        ++it;
                    }
                }
                if (!_isFolderSupported)
                    break;
            }
        }
    }
    if (!_bootNode)
        return nullptr;
    const QList<BookmarkTreeNodePtr> nodes = _bootNode->descendants();
    auto list = std::make_unique<QXBackList>(nodes.size());
    for (const BookmarkTreeNodePtr& node : nodes) {
        if (!node->hasBookmark())
            continue;
        QxBackItem record;
        record.nIDPH = node->nId;
        record.ldtPH = node->isFolderCapable() ? node->zeltoBookmark()->createdDate() : node->flatBookmark()->createdDate();
        list->f_AddItem(&record);
    }
    return list;
}

std::any PHIO_Sub_FF::f_Get(qint64 nid, qint64)
{
    if (!_bootNode)
        return {};
    BookmarkTreeNodePtr node = BookmarkTreeNode::getNode(_bootNode, nid);
    return node ? std::any(node) : std::any();
}

std::shared_ptr<WSBrowserBookmarkZelto> PHIO_Sub_FF::newWSBrowserBookmarkZelto(const BookmarkTreeNodePtr& source, qint64 nID,
                                                                               qint64 parentID)
{
    auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
    bookmark->setUrl(source->url());
    mark(*bookmark, 0x4000);
    bookmark->setTitle(source->title());
    mark(*bookmark, 0x2000);
    if (nID >= 0) {
        bookmark->set_ID(nID);
        mark(*bookmark, 0x1);
    }
    bookmark->setFolder(source->isFolder);
    mark(*bookmark, 0x10);
    qint64 parent = parentID;
    if (parent < 1) {
        const BookmarkTreeNodePtr current = _bootNode ? BookmarkTreeNode::getNode(_bootNode, nID) : nullptr;
        parent = current ? current->parentId : 0;
        if (parent == 0 && _isFolderSupported)
            parent = 1;
    }
    bookmark->setParent(parent);
    mark(*bookmark, 0x80);
    return bookmark;
}

std::shared_ptr<WSBrowserBookmark> PHIO_Sub_FF::newWSBrowserBookmark(const BookmarkTreeNodePtr& source, qint64 nID, qint64)
{
    if (source->isFolder && !_isFolderSupported)
        return nullptr;
    auto bookmark = std::make_shared<WSBrowserBookmark>();
    bookmark->setUrl(source->url());
    mark(*bookmark, 0x20);
    bookmark->setTitle(source->title());
    mark(*bookmark, 0x10);
    if (nID >= 0) {
        bookmark->set_ID(nID);
        mark(*bookmark, 0x1);
    }
    return bookmark;
}

std::shared_ptr<WSBrowserBookmarkZelto> PHIO_Sub_FF::addMarkBookZelto(const BookmarkTreeNodePtr& source, qint64 parentID)
{
    const std::any answer = m_DC->addRecord(newWSBrowserBookmarkZelto(source, -1, parentID));
    const auto* collection = std::any_cast<std::shared_ptr<WSCollectionOfBrowserBookmarkZelto>>(&answer);
    if (!collection || !*collection)
        return nullptr;
    const auto listed = (*collection)->ZeltoBookMarks();
    return listed && !listed->isEmpty() ? listed->first() : nullptr;
}

std::shared_ptr<WSBrowserBookmark> PHIO_Sub_FF::addMarkBook(const BookmarkTreeNodePtr& source, qint64 parentID)
{
    std::shared_ptr<WSBrowserBookmark> bookmark = newWSBrowserBookmark(source, -1, parentID);
    if (!bookmark)
        return nullptr;
    const std::any answer = m_DC->addRecord(bookmark);
    const auto* collection = std::any_cast<std::shared_ptr<WSCollectionOfBrowserBookmark>>(&answer);
    if (!collection || !*collection)
        return nullptr;
    const auto listed = (*collection)->BookMarks();
    return listed && !listed->isEmpty() ? listed->first() : nullptr;
}

qint64 PHIO_Sub_FF::f_Add(const std::any& item, QxBackItem*)
{
    const auto* given = std::any_cast<BookmarkTreeNodePtr>(&item);
    if (!given || !*given || !m_DC || !_bootNode)
        return -1;
    const BookmarkTreeNodePtr& node = *given;
    if (!_isFolderSupported) {
        std::shared_ptr<WSBrowserBookmark> added = addMarkBook(node, 0);
        if (!added || added->_ID() < 0) {
            PCLogControl::outputLog("Pimora log: addMarkBook failed");
            m_writeFailed = true;
            return -1;
        }
        _bootNode->addSubNode(added, node->sameItemIndex);
        PCLogControl::outputLog("Pimora log: addMarkBook id:%lld, title:%s,url:%s", added->_ID(), qPrintable(QXMask(added->title())),
                                qPrintable(QXMask(added->url())));
        return 0;
    }
    QList<BookmarkTreeNodePtr> chain;
    for (BookmarkTreeNodePtr at = node; at && at->hasBookmark(); at = at->parentNode())
        chain.prepend(at);
    PCLogControl::outputLog("Pimora log: createBookmarkZelto start");
    qint64 parentID = 1;
    BookmarkTreeNodePtr current = _bootNode;
    bool attempted = false;
    std::shared_ptr<WSBrowserBookmarkZelto> last;
    for (const BookmarkTreeNodePtr& entry : chain) {
        // Only a folder can be reused; a bookmark is always added.
        const BookmarkTreeNodePtr existing = entry->isFolder ? BookmarkTreeNode::findFolderSame(_bootNode, entry) : nullptr;
        if (existing && existing->isFolder) {
            current = existing;
            parentID = existing->nId;
            continue;
        }
        attempted = true;
        last = addMarkBookZelto(entry, parentID);
        if (!last || last->_ID() < 0) {
            PCLogControl::outputLog("Pimora log: addMarkBook failed");
            m_writeFailed = true;
            last.reset();
            break;
        }
        PCLogControl::outputLog("Pimora log: addMarkBook id:%lld, title:%s,url:%s,isfolder:%d", last->_ID(),
                                qPrintable(QXMask(last->title())), qPrintable(QXMask(last->url())), int(last->folder()));
        BookmarkTreeNodePtr attachedNode = current->addSubNode(last, entry->sameItemIndex);
        if (attachedNode && attachedNode->isFolder) {
            current = attachedNode;
            parentID = last->_ID();
        }
    }
    if (!last || last->_ID() == -1)
        return attempted ? 0 : -1;
    PCLogControl::outputLog("Pimora log: createBookmarkZelto end id:%lld", last->_ID());
    return last->_ID();
}

qint64 PHIO_Sub_FF::f_Set(const std::any& item, qint64 nid, qint64, QxBackItem*)
{
    const auto* given = std::any_cast<BookmarkTreeNodePtr>(&item);
    if (!given || !*given || !m_DC)
        return -1;
    std::any edited;
    if (_isFolderSupported)
        edited = m_DC->editRecord(newWSBrowserBookmarkZelto(*given, nid, 0));
    else if (std::shared_ptr<WSBrowserBookmark> bookmark = newWSBrowserBookmark(*given, nid, 0))
        edited = m_DC->editRecord(bookmark);
    else
        return 0;
    if (!edited.has_value())
        m_writeFailed = true;
    return 0;
}

qint64 PHIO_Sub_FF::f_Del(qint64 nid, qint64)
{
    if (m_DC) {
        const std::any removed = m_DC->removeRecord(nid);
        const auto* deleted = std::any_cast<bool>(&removed);
        if (!deleted || !*deleted)
            m_writeFailed = true;
    }
    return 0;
}

bool PHIO_Sub_FF::f_IsOK()
{
    // A write the phone did not take ends the pass as a failed one, as a
    // broken link does: the run must not pass for synchronised.
    return m_DC && !m_writeFailed && !m_DC->getLastError().has_value();
}

QString PHIO_Sub_FF::f_GetID()
{
    return m_DC ? m_DC->getDeviceUUID() : QString();
}
