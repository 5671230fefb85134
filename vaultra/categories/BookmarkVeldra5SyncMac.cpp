#include "BookmarkVeldra5SyncMac.h"

#include "BookmarkVeldra5IO.h"
#include "BookmarkVeldra5SyncPhone.h"
#include "DeviceInfo.h"
#include "SyncDirectory.h"

#include "WSBrowserBookmarkZelto.h"

#include <QFileInfo>

BookmarkVeldra5SyncMac::BookmarkVeldra5SyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

BookmarkVeldra5SyncMac::~BookmarkVeldra5SyncMac() = default;

void BookmarkVeldra5SyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    clearCache();
    m_treeDictionary.clear();
}

const WSClassInfo* BookmarkVeldra5SyncMac::itemClass() const
{
    return &WSBrowserBookmarkZelto::staticClassInfo();
}

std::shared_ptr<WSBrowserBookmarkZelto> BookmarkVeldra5SyncMac::getData(qint64 nID)
{
    return wsDowncast<WSBrowserBookmarkZelto>(BaseSyncMac::get(nID));
}

bool BookmarkVeldra5SyncMac::backupSupportsFolders() const
{
    const QString uuid = getRestoreUUID();
    if (uuid.isEmpty())
        return false;
    const QString path = SyncDirectory::syncUUIDDirectory(uuid) + QLatin1Char('/') + DeviceInfo::fileName;
    return QFileInfo::exists(path) && DeviceInfo(path).isFolderSupported();
}

std::optional<SyncList> BookmarkVeldra5SyncMac::getList()
{
    if (!getInfoDictionary())
        return std::nullopt;
    m_treeDictionary.clear();
    m_bootNode = BookmarkTreeNode::initWithBookMark(nullptr);
    const auto io = std::dynamic_pointer_cast<BookmarkVeldra5IO>(deviceIO());
    const bool phoneFolders = io && io->isFolderSupported();

    QList<std::shared_ptr<WSBrowserBookmarkZelto>> backedUp;
    for (auto it = infoDictionary().cbegin(); it != infoDictionary().cend(); ++it) {
        bool numeric = false;
        const qint64 nID = it.key().toLongLong(&numeric);
        if (numeric) {
            if (auto bookmark = getData(nID))
                backedUp.append(bookmark);
        }
    }

    const bool backupFolders = isBackup() ? phoneFolders : backupSupportsFolders();
    if (!backupFolders)
        m_bootNode->nId = 0;
    if (isBackup() || phoneFolders || !backupFolders) {
        BookmarkVeldra5SyncPhone::buildTree(m_bootNode, backedUp, m_treeDictionary);
        return m_treeDictionary;
    }
    // Folders in the backup, none on the phone: the bookmarks alone, at the top.
    m_bootNode->nId = 0;
    for (const auto& bookmark : backedUp) {
        if (bookmark->folder())
            continue;
        bookmark->setParent(0);
        if (bookmark->url().isEmpty())
            continue;
        m_bootNode->addSubNode(bookmark);
        m_treeDictionary.insert(QString::number(bookmark->_ID()), qint64(0));
    }
    return m_treeDictionary;
}

WSObjectPtr BookmarkVeldra5SyncMac::get(qint64 nID)
{
    return wsUpcast(BookmarkTreeNode::getNode(m_bootNode, nID));
}

int BookmarkVeldra5SyncMac::add(const WSObjectPtr& item, const QVariant& modify)
{
    const auto node = wsDowncast<BookmarkTreeNode>(item);
    if (!node || !node->bookmark)
        return -1;
    return BaseSyncMac::add(wsUpcast(node->bookmark), modify.isValid() ? modify : QVariant(qint64(0)));
}

int BookmarkVeldra5SyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

bool BookmarkVeldra5SyncMac::same(const WSObjectPtr& item, const WSObjectPtr& otherItem)
{
    return BookmarkTreeNode::same(wsDowncast<BookmarkTreeNode>(item), wsDowncast<BookmarkTreeNode>(otherItem));
}

bool BookmarkVeldra5SyncMac::answers(Optional operation) const
{
    return operation == Optional::NeedCompare || BaseSyncMac::answers(operation);
}
