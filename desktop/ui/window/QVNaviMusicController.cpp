#include "QVNaviMusicController.h"

#include "DevicePlaylist.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCMusicContent.h"
#include "PCMusicPlaylist.h"
#include "PCSyncDevice.h"
#include "QVMediaSelectionCenter.h"
#include "QVMediaSplitViewController.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicPhoneViewController.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVMusicViewController.h"
#include "QVOutlineView.h"
#include "QVViewPathMgr.h"

#include <algorithm>

namespace {

const QString musicTreeNil = QStringLiteral("nil");

QByteArray musicTreeText(const QString& value)
{
    return value.toUtf8();
}

QString musicTreeTitle(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QVariantMap musicTreeRow(const QString& id, const QString& title, const QStringList& icons = {})
{
    QVariantMap row{{QStringLiteral("nodeId"), id}, {QStringLiteral("nodeTitle"), title}, {QStringLiteral("viewPath"), id}};
    if (!icons.isEmpty())
        row.insert(QStringLiteral("nodeIcons"), icons);
    return row;
}

QVOutlineBaseNodePtr musicAddPlaylistRow(const QString& id)
{
    QVariantMap row = musicTreeRow(id, musicTreeTitle("Add_New_Playlist"));
    row.insert(QStringLiteral("isNotSelectable"), true);
    row.insert(QStringLiteral("canClick"), true);
    row.insert(QStringLiteral("titleAttibuter"), 1);
    return QVOutlineBaseNode::initWithDictionary(row);
}

QVOutlineBaseNodePtr musicPlaylistRow(const QString& id, const QString& name, const QString& viewPath)
{
    return QVOutlineBaseNode::initWithDictionary(
        {{QStringLiteral("nodeId"), id}, {QStringLiteral("nodeTitle"), name}, {QStringLiteral("viewPath"), viewPath}});
}

// Playlists by name, ascending, case ignored.
void sortMusicPlaylistRows(QVOutlineBaseNodeList& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const QVOutlineBaseNodePtr& a, const QVOutlineBaseNodePtr& b) {
        return a->nodeTitle().compare(b->nodeTitle(), Qt::CaseInsensitive) < 0;
    });
}

// Failures that must not happen with this tree: logged, and the path is
// left as it is.
void musicTreeAssertion(const char* description)
{
    PCLogControl::outputLog("*** Assertion failure in -[QVNaviMusicController handleViewPathError], "
                            "LeftNaviVCAndPropertyVC/QVNaviMusicController: %s",
                            description);
}

PCSyncDevicePtr musicTreeAvailablePhone()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return phone && phone->device() && phone->device()->available() ? phone : nullptr;
}

// The background lane of the new library playlist: it waits for the name
// dialog, which hops to the main thread. Made on first use, waited for at quit.
class QVNaviMusicWork
{
public:
    ~QVNaviMusicWork()
    {
        queue.cancelAllOperations();
        queue.waitUntilAllOperationsAreFinished();
    }
    static void run(std::function<void()> work)
    {
        OBLSingleton<QVNaviMusicWork>::instance()->queue.addOperation(std::make_shared<OBLOperation>(std::move(work)));
    }

    OBLOperationQueue queue;
};

// The phone songs the phone page has selected ("PC_Media_ID" is the
// song's path on the phone); none without a usable phone or selection.
// The drag tasks only read the records they are given.
PCMediaOperation::DeviceAudioList musicTreeSelectedPhoneSongs()
{
    PCMediaOperation::DeviceAudioList songs;
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const PCSyncDevicePtr phone = musicTreeAvailablePhone();
    if (!phone || !selection->isMediaSelected())
        return songs;
    for (const QVariant& entry : selection->getSelection()) {
        const QString path = entry.toMap().value(QStringLiteral("PC_Media_ID")).toString();
        if (path.isEmpty())
            continue;
        if (const auto song = phone->device()->getAudioByDevicePath(path))
            songs.append(song);
    }
    return songs;
}

void musicTreePostCreatedPlaylist(const QString& playlistID)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST), playlistID));
}

} // namespace

QVNaviMusicController::QVNaviMusicController()
{
    setViewName(QStringLiteral("NaviMusic"));
    setShowSearch(true);
    initOutlineNodes();
    // The phone page's data manager posts from its loading thread.
    const std::weak_ptr<bool> alive = m_alive;
    m_dataObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_MUSIC_DATA_UPDATED),
        [this, alive](const OBLNotification&) {
            if (alive.lock())
                deviceDataUpdated();
        },
        OBLNotificationCenter::Delivery::MainThread);
}

QVNaviMusicController::~QVNaviMusicController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_dataObserver);
    m_alive.reset();
}

QString QVNaviMusicController::phonePlaylistNodeId(qint64 devicePlaylistID, const QString& playlistName)
{
    return QString::number(devicePlaylistID) + u'|' + playlistName;
}

// --- the tree

void QVNaviMusicController::initOutlineNodes()
{
    auto root = std::make_shared<QVOutlineBaseNode>();
    root->addChild(QVOutlineBaseNode::initWithDictionary(
        musicTreeRow(NAVI_NODEID_MUSIC_MAC, musicTreeTitle("This_Computer"),
                 {QStringLiteral("pc_disable"), QStringLiteral("pc_normal"), QStringLiteral("pc_hover")})));
    QVariantMap settings = musicTreeRow(NAVI_NODEID_MUSIC_SETTINGS, musicTreeTitle("Music_Settings"),
                                    {QStringLiteral("settings_disable"), QStringLiteral("settings_normal"),
                                     QStringLiteral("settings_hover")});
    settings.insert(QStringLiteral("isAlwaysExpand"), true);
    settings.insert(QStringLiteral("isNotSelectable"), true);
    settings.insert(QStringLiteral("children"),
                    QVariantList{musicTreeRow(NAVI_NODEID_MUSIC_DISPLAY, musicTreeTitle("Settings_Display"))});
    root->addChild(QVOutlineBaseNode::initWithDictionary(settings));
    setRootNode(root);
}

QVOutlineBaseNodePtr QVNaviMusicController::thisComputerNode() const
{
    return objectAtViewPaths({NAVI_NODEID_MUSIC_MAC});
}

QVOutlineBaseNodePtr QVNaviMusicController::settingsNode() const
{
    return objectAtViewPaths({NAVI_NODEID_MUSIC_SETTINGS});
}

bool QVNaviMusicController::phoneIsAvailable()
{
    return musicTreeAvailablePhone() != nullptr;
}

void QVNaviMusicController::updateThisComputerChildren()
{
    PCLogControl::outputLog("NaviMusic addThisComputer enter");
    const QVOutlineBaseNodePtr mac = thisComputerNode();
    if (mac) {
        mac->removeAllChildren();
        mac->addChild(musicAddPlaylistRow(NAVI_NODEID_MAC_ADD_NEW_PLAYLIST));
        QVOutlineBaseNodeList playlists;
        for (const PCMusicPlaylist& playlist : PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists())
            playlists.append(musicPlaylistRow(playlist.playlistID(), playlist.playlistName(), NAVI_VIEWPATH_MAC_GROUP));
        sortMusicPlaylistRows(playlists);
        mac->addChildren(playlists);
        mac->setHasDisclosure(!mac->children().isEmpty());
    }
    PCLogControl::outputLog("NaviMusic addThisComputer exit");
}

void QVNaviMusicController::updatePhoneNodes()
{
    if (!phoneIsAvailable())
        return;
    PCLogControl::outputLog("%s updatePhoneNodes", musicTreeText(viewName()).constData());
    removePhoneNodes();
    const QVOutlineBaseNodePtr phone = QVOutlineBaseNode::initWithDictionary(
        {{QStringLiteral("nodeId"), NAVI_NODEID_MUSIC_PHONE},
         {QStringLiteral("nodeTitle"), getDeviceName()},
         {QStringLiteral("viewPath"), NAVI_VIEWPATH_PHONE},
         {QStringLiteral("nodeIcons"), QStringList{QStringLiteral("leftmenu_phone_disable"),
                                                   QStringLiteral("leftmenu_phone_normal"),
                                                   QStringLiteral("leftmenu_phone_hover")}}});
    updatePhoneNodeChildren(phone);
    phone->setHasDisclosure(!phone->children().isEmpty());
    const QVOutlineBaseNodeList top = rootNode()->children();
    const QVOutlineBaseNodePtr settings = settingsNode();
    const qsizetype at = settings ? top.indexOf(settings) : top.size();
    rootNode()->insertChild(phone, at < 0 ? top.size() : at);
}

void QVNaviMusicController::updatePhoneNodeChildren(const QVOutlineBaseNodePtr& node)
{
    if (!phoneIsAvailable()) {
        PCLogControl::outputLog("%s updatePhoneNodeChildren device not available", musicTreeText(viewName()).constData());
        return;
    }
    node->addChild(musicAddPlaylistRow(NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST));
    QVOutlineBaseNodeList playlists;
    for (const DevicePlaylistPtr& playlist :
         QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->devicePlaylists()) {
        if (!playlist)
            continue;
        playlists.append(musicPlaylistRow(phonePlaylistNodeId(playlist->devicePlaylistID(), playlist->playlistName()),
                                     playlist->playlistName(), NAVI_VIEWPATH_PHONE_GROUP));
    }
    sortMusicPlaylistRows(playlists);
    node->addChildren(playlists);
}

void QVNaviMusicController::updateSyncButton(bool show)
{
    const QVOutlineBaseNodePtr settings = settingsNode();
    if (!settings)
        return;
    const QVOutlineBaseNodePtr sync = objectAtViewPaths({NAVI_NODEID_MUSIC_SETTINGS, NAVI_NODEID_MUSIC_SYNC});
    if (show && phoneIsAvailable()) {
        if (!sync)
            settings->addChild(QVOutlineBaseNode::initWithDictionary(
                musicTreeRow(NAVI_NODEID_MUSIC_SYNC, musicTreeTitle("DEVICE_SYNC"))));
    } else if (sync) {
        settings->removeObject(sync.get());
    }
}

void QVNaviMusicController::initOutlineView()
{
    QVOutlineView* outline = outlineView();
    for (const QVOutlineBaseNodePtr& node : {thisComputerNode(), settingsNode()}) {
        const int row = node ? rowForItem(node.get()) : -1;
        if (row >= 0 && !isItemExpanded(node.get()))
            expandItem(node);
    }
    // The music types arrive as drops on the viewport (eventFilter); the
    // tree offers no drag of its own.
    outline->viewport()->setAcceptDrops(true);
    outline->setDragEnabled(false);
}

// --- activation and refresh

void QVNaviMusicController::activate()
{
    setMediaRefreshed(true);
    refreshMedia();
    QVNaviViewController::activate();
}

void QVNaviMusicController::refreshMedia()
{
    if (!mediaRefreshed())
        return;
    PCLogControl::outputLog("refresh treeView in QVNaviMusicController");
    updateThisComputerChildren();
    setMediaRefreshed(false);
}

void QVNaviMusicController::mediaRefreshed(const std::any&)
{
    PCLogControl::outputLog("NaviMusic mediaRefreshed");
    setMediaRefreshed(true);
    if (!isActive())
        return;
    PCLogControl::outputLog("NaviMusic mediaRefreshed enter");
    updateMedia([this] { refreshMedia(); });
    PCLogControl::outputLog("NaviMusic mediaRefreshed exit");
}

void QVNaviMusicController::mediaRefreshed_mainThread(const std::any& object)
{
    m_hops.onMainThread([this, object] { mediaRefreshed(object); });
}

void QVNaviMusicController::notifyMediaRemovedFromPlayist(const OBLNotification& notification)
{
    mediaRefreshed_mainThread(notification.object());
}

void QVNaviMusicController::notifyMediaAddToPlayist(const OBLNotification& notification)
{
    mediaRefreshed_mainThread(notification.object());
}

void QVNaviMusicController::notifyCreatedPlaylist(const OBLNotification& notification)
{
    mediaRefreshed_mainThread(notification.object());
}

void QVNaviMusicController::notifyRemovedPlaylist(const OBLNotification& notification)
{
    mediaRefreshed_mainThread(notification.object());
}

void QVNaviMusicController::notifyImportPlaylistFinished(const OBLNotification& notification)
{
    mediaRefreshed_mainThread(notification.object());
}

void QVNaviMusicController::deviceDataUpdated()
{
    if (!isActive())
        return;
    PCLogControl::outputLog("NaviMusic deviceDataUpdated enter");
    updateMedia([this] { deviceAvaible(true); });
    PCLogControl::outputLog("NaviMusic deviceDataUpdated exit");
}

void QVNaviMusicController::deviceAvaible(bool available)
{
    QVNaviViewController::deviceAvaible(available);
    if (available)
        updatePhoneNodes();
    else
        removePhoneNodes();
    updateSyncButton(available);
}

void QVNaviMusicController::notifyDeviceMounted(const OBLNotification& notification)
{
    QVNaviViewController::notifyDeviceMounted(notification);
    updateSyncButton(true);
    reloadOutline();
}

void QVNaviMusicController::notifyDeviceVanished(const OBLNotification& notification)
{
    QVNaviViewController::notifyDeviceVanished(notification);
    updateMedia([this] { deviceAvaible(false); });
}

// --- the view path

qint64 QVNaviMusicController::getMaskedLevel1KeyCode()
{
    return QVViewPathMgr::sharedQVViewPathMgr()->level1KeyCode() & 0x6B;
}

QVOutlineBaseNodePtr QVNaviMusicController::getItemForViewPath()
{
    const QStringList values = QVViewPathMgr::sharedQVViewPathMgr()->level1Values();
    switch (getMaskedLevel1KeyCode()) {
    case 0:
    case 1:
        return thisComputerNode();
    case 2:
        return objectAtViewPaths({NAVI_VIEWPATH_PHONE});
    case 9:
        return objectAtViewPaths({NAVI_NODEID_MUSIC_MAC, NAVI_VIEWPATH_MAC_GROUP}, values);
    case 10:
        return objectAtViewPaths({NAVI_VIEWPATH_PHONE, NAVI_VIEWPATH_PHONE_GROUP}, values);
    case 32:
        return objectAtViewPaths({NAVI_NODEID_MUSIC_SETTINGS, NAVI_NODEID_MUSIC_DISPLAY});
    case 64:
        return objectAtViewPaths({NAVI_NODEID_MUSIC_SETTINGS, NAVI_NODEID_MUSIC_SYNC});
    default:
        return {};
    }
}

QVNaviViewController::Recovery QVNaviMusicController::handleViewPathError()
{
    switch (getMaskedLevel1KeyCode()) {
    case 2:
    case 9:
    case 10:
    case 64:
        return {0, {QStringLiteral("1")}, {musicTreeNil}};
    case 0:
    case 1:
        musicTreeAssertion("navi view: mac node not found");
        return {};
    case 32:
        musicTreeAssertion("navi view: display node not found");
        return {};
    default:
        musicTreeAssertion("navi view: should not here");
        return {};
    }
}

std::optional<QVNaviViewController::LevelPair>
QVNaviMusicController::getLevel2ViewPathKeyValues(const QStringList& l1Keys, const QStringList&)
{
    const QString category = QVViewPathMgr::sharedQVViewPathMgr()->categoryForMusic();
    if (l1Keys == QStringList{QStringLiteral("1")} && !category.isEmpty())
        return LevelPair{{QStringLiteral("64")}, {category}};
    return std::nullopt;
}

std::optional<QVNaviViewController::LevelPair>
QVNaviMusicController::naviViewPaths2QVViewPath(const QStringList& viewPaths, const QStringList& viewValues)
{
    if (viewPaths.isEmpty())
        return std::nullopt;
    if (viewPaths == QStringList{NAVI_NODEID_MUSIC_MAC})
        return LevelPair{{QStringLiteral("1")}, viewValues};
    if (viewPaths == QStringList{NAVI_NODEID_MUSIC_MAC, NAVI_VIEWPATH_MAC_GROUP})
        return LevelPair{{QStringLiteral("1"), QStringLiteral("8")}, viewValues};
    if (viewPaths == QStringList{NAVI_VIEWPATH_PHONE})
        return LevelPair{{QStringLiteral("2")}, viewValues};
    if (viewPaths == QStringList{NAVI_VIEWPATH_PHONE, NAVI_VIEWPATH_PHONE_GROUP})
        return LevelPair{{QStringLiteral("2"), QStringLiteral("8")}, viewValues};
    if (viewPaths.constLast() == NAVI_NODEID_MUSIC_DISPLAY)
        return LevelPair{{QStringLiteral("32")}, {musicTreeNil}};
    if (viewPaths.constLast() == NAVI_NODEID_MUSIC_SYNC)
        return LevelPair{{QStringLiteral("64")}, {musicTreeNil}};
    return std::nullopt;
}

bool QVNaviMusicController::isExistInNaviMusicControllerUnderThisComputer(const std::any& object) const
{
    const QString* id = std::any_cast<QString>(&object);
    const QVOutlineBaseNodePtr mac = thisComputerNode();
    if (!id || !mac)
        return false;
    const QVOutlineBaseNodeList rows = mac->children();
    return std::any_of(rows.cbegin(), rows.cend(), [id](const QVOutlineBaseNodePtr& row) { return row->nodeId() == *id; });
}

// --- clicks and new playlists

bool QVNaviMusicController::tableViewMouseDown(QAbstractItemView* outline, int row, int column, const QEvent* event)
{
    if (QVNaviViewController::tableViewMouseDown(outline, row, column, event)
        && !(itemAtRow(row) && itemAtRow(row)->canClick()))
        return true;
    const QVOutlineBaseNodePtr item = itemAtRow(row);
    if (!item)
        return false;
    if (item->nodeId() == NAVI_NODEID_MAC_ADD_NEW_PLAYLIST) {
        m_hops.later([this] { addNewPlaylist(); });
        return true;
    }
    if (item->nodeId() == NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST) {
        m_hops.later([this] { addDeviceNewPlaylist(); });
        return true;
    }
    return false;
}

bool QVNaviMusicController::underPhoneVC()
{
    const auto centre = QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC();
    return dynamic_cast<QVMusicPhoneViewController*>(centre.get()) != nullptr;
}

bool QVNaviMusicController::isMusicDetailVCOrMusicSongsVC()
{
    const auto centre = QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC();
    if (dynamic_cast<QVMusicDetailViewController*>(centre.get()))
        return true;
    const auto* music = dynamic_cast<QVMusicViewController*>(centre.get());
    return music && music->currentGroupType() == QVMusicViewController::GroupSongs;
}

void QVNaviMusicController::addNewPlaylist()
{
    QVNaviMusicWork::run([] {
        const auto operation = PCMediaOperation::sharedPCMediaOperation();
        QString playlistID;
        QString playlistName;
        if (!operation->createPlaylistInComputer(QString(), playlistID, playlistName))
            return;
        bool underPhone = false;
        OBLMainThread::sync([&underPhone] { underPhone = underPhoneVC(); });
        const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
        if (underPhone) {
            const PCMediaOperation::DeviceAudioList songs = musicTreeSelectedPhoneSongs();
            operation->dragMusicFromDevice(songs, playlistID, playlistName);
            musicTreePostCreatedPlaylist(playlistID);
            return;
        }
        if (playlistID.isEmpty())
            return;
        if (selection->isMediaSelected()) {
            const QVariantList selected = selection->getSelection();
            if (selection->isGroup())
                operation->addMusicGroupToNewPlaylist(selected, playlistID);
            else
                operation->addMusicToNewPlaylist(selected, playlistID);
            return;
        }
        musicTreePostCreatedPlaylist(playlistID);
    });
}

void QVNaviMusicController::addDeviceNewPlaylist()
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const std::optional<QString> name = operation->createPlaylistInDevice();
    if (!name || name->isEmpty())
        return;
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (underPhoneVC()) {
        const PCMediaOperation::DeviceAudioList songs = musicTreeSelectedPhoneSongs();
        QStringList paths;
        for (const auto& song : songs)
            paths.append(song->devicePath());
        PCLogControl::outputLog("NaviMusic addDeviceNewPlaylist %s:%s", musicTreeText(*name).constData(),
                                musicTreeText(paths.join(QStringLiteral(", "))).constData());
        operation->newMusicFromDeviceToDevice(songs, *name, QString());
        PCLogControl::outputLog("NaviMusic addDeviceNewPlaylist end");
        return;
    }
    if (!selection->isMediaSelected()) {
        operation->newMusicFromDeviceToDevice(PCMediaOperation::DeviceAudioList(), *name, QString());
        return;
    }
    const QVariantList selected = selection->getSelection();
    if (isMusicDetailVCOrMusicSongsVC()) {
        PCMediaOperation::MediaFileList files;
        for (const QVariant& entry : selected) {
            const PCMusicContentPtr song = PCMusicContent::initWithDic(entry.toMap());
            if (!song || song->musicUUID().isEmpty())
                continue;
            if (const auto file = song->getMediaFileWithID(song->musicUUID()))
                files.append(file);
        }
        operation->dragMusicToDevicePlaylist(files, *name);
        return;
    }
    operation->dragMusicGroupToDevicePlaylist(selected, *name);
}
