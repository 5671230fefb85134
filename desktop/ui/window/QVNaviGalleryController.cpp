#include "QVNaviGalleryController.h"

#include "HubrixNotifications.h"
#include "OBLEvent.h"
#include "OBLLocalization.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "PCPhotoAlbumWithPhotos.h"
#include "PCSyncDevice.h"
#include "QVAlbumIconsCVDataSource.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVGalleryViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMediaSplitViewController.h"
#include "QVNaviGalleryDataManager.h"
#include "QVOutlineView.h"
#include "QVPVIconsViewController.h"
#include "QVViewPathMgr.h"

#include <QFileInfo>

namespace {

const QString galleryTreeNil = QStringLiteral("nil");

QByteArray galleryTreeText(const QString& value)
{
    return value.toUtf8();
}

QString galleryTreeTitle(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QVariantMap galleryTreeRow(const QString& id, const QString& title, const QStringList& icons = {})
{
    QVariantMap row{{QStringLiteral("nodeId"), id}, {QStringLiteral("nodeTitle"), title}, {QStringLiteral("viewPath"), id}};
    if (!icons.isEmpty())
        row.insert(QStringLiteral("nodeIcons"), icons);
    return row;
}

QVOutlineBaseNodePtr galleryAddAlbumRow(const QString& id, bool enabled)
{
    QVariantMap row = galleryTreeRow(id, galleryTreeTitle("Add_New_Gallery_Album"));
    row.insert(QStringLiteral("isNotSelectable"), true);
    row.insert(QStringLiteral("canClick"), true);
    row.insert(QStringLiteral("titleAttibuter"), 1);
    const QVOutlineBaseNodePtr node = QVOutlineBaseNode::initWithDictionary(row);
    node->setIsDisable(!enabled);
    return node;
}

QVOutlineBaseNodePtr galleryAlbumRow(const PCPhotoAlbum& album, const QString& viewPath)
{
    const QVOutlineBaseNodePtr node = QVOutlineBaseNode::initWithDictionary({{QStringLiteral("nodeId"), album.albumID()},
                                                                             {QStringLiteral("nodeTitle"), album.albumName()},
                                                                             {QStringLiteral("viewPath"), viewPath}});
    node->setNodePath(album.albumPath());
    return node;
}

// Failures that must not happen with this tree: logged, and the path is
// left as it is.
void galleryTreeAssertion(const char* description)
{
    PCLogControl::outputLog("*** Assertion failure in -[QVNaviGalleryController handleViewPathError], "
                            "LeftNaviVCAndPropertyVC/QVNaviGalleryController: %s",
                            description);
}

PCSyncDevicePtr galleryTreeAvailablePhone()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return phone && phone->device() && phone->device()->available() ? phone : nullptr;
}

void galleryTreePostCreatedAlbum(const QString& albumID)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM), albumID));
}

QString galleryTreeLastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

QVNaviGalleryController::QVNaviGalleryController()
{
    setViewName(QStringLiteral("NaviGallery"));
    setShowSearch(true);
    initOutlineNodes();
    const auto center = OBLNotificationCenter::defaultCenter();
    m_mediaObserver = center->addObserver(
        QString::fromLatin1(QV_NOTIFICATION_NAVI_MEDIAREFRESHED),
        [this](const OBLNotification& notification) { mediaRefreshed(notification); },
        OBLNotificationCenter::Delivery::MainThread);
    m_dataObserver = center->addObserver(
        QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_GALLERY_DATA_UPDATED),
        [this](const OBLNotification& notification) { deviceDataUpdated(notification); },
        OBLNotificationCenter::Delivery::MainThread);
    setSelectCenter(QVMediaSelectionCenter::sharedQVMediaSelectionCenter());
}

QVNaviGalleryController::~QVNaviGalleryController()
{
    QObject::disconnect(m_selectionConnection);
    const auto center = OBLNotificationCenter::defaultCenter();
    center->removeObserver(m_mediaObserver);
    center->removeObserver(m_dataObserver);
}

void QVNaviGalleryController::setSelectCenter(std::shared_ptr<QVMediaSelectionCenter> selectCenter)
{
    QObject::disconnect(m_selectionConnection);
    m_selectCenter = std::move(selectCenter);
    if (!m_selectCenter)
        return;
    // The change arrives on the thread that made it; the rows are the main
    // thread's, so the reaction always runs there (this object's own hops
    // are dropped once it has gone).
    m_selectionConnection = QObject::connect(m_selectCenter.get(), &QVMediaSelectionCenter::isMediaSelectedChanged, this,
                                             [this] { m_hops.onMainThread([this] { selectionChanged(); }); },
                                             Qt::DirectConnection);
    // The initial value.
    selectionChanged();
}

// --- the tree

void QVNaviGalleryController::initOutlineNodes()
{
    auto root = std::make_shared<QVOutlineBaseNode>();
    root->addChild(QVOutlineBaseNode::initWithDictionary(
        galleryTreeRow(NAVI_NODEID_GALLERY_MAC, galleryTreeTitle("This_Computer"),
                       {QStringLiteral("pc_disable"), QStringLiteral("pc_normal"), QStringLiteral("pc_hover")})));
    QVariantMap settings = galleryTreeRow(NAVI_NODEID_GALLERY_SETTINGS, galleryTreeTitle("Gallery_Settings"),
                                          {QStringLiteral("settings_disable"), QStringLiteral("settings_normal"),
                                           QStringLiteral("settings_hover")});
    settings.insert(QStringLiteral("isAlwaysExpand"), true);
    settings.insert(QStringLiteral("isNotSelectable"), true);
    settings.insert(QStringLiteral("children"),
                    QVariantList{galleryTreeRow(NAVI_NODEID_GALLERY_DISPLAY, galleryTreeTitle("Settings_Display"))});
    root->addChild(QVOutlineBaseNode::initWithDictionary(settings));
    setRootNode(root);
    updateThisComputerChildren();
}

QVOutlineBaseNodePtr QVNaviGalleryController::thisComputerNode() const
{
    return objectAtViewPaths({NAVI_NODEID_GALLERY_MAC});
}

QVOutlineBaseNodePtr QVNaviGalleryController::settingsNode() const
{
    return objectAtViewPaths({NAVI_NODEID_GALLERY_SETTINGS});
}

bool QVNaviGalleryController::phoneIsAvailable()
{
    return galleryTreeAvailablePhone() != nullptr;
}

void QVNaviGalleryController::updateThisComputerChildren()
{
    PCLogControl::outputLog("NaviGallery addThisComputer enter");
    const QVOutlineBaseNodePtr mac = thisComputerNode();
    if (mac) {
        mac->removeAllChildren();
        const bool selected = m_selectCenter && m_selectCenter->isMediaSelected();
        mac->addChild(galleryAddAlbumRow(NAVI_NODEID_MAC_ADD_NEW_ALBUM, selected));
        const auto albums = QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->fetchLeveledPhotoAlbums();
        for (const std::shared_ptr<PCPhotoAlbum>& entry : albums.value_or(QVNaviGalleryDataManager::PCPhotoAlbumList())) {
            if (!entry)
                continue;
            if (const auto phone = std::dynamic_pointer_cast<PCPhotoAlbumGroup>(entry)) {
                const QVOutlineBaseNodePtr group = galleryAlbumRow(*phone, NAVI_VIEWPATH_PHONE);
                group->setNodePath(QString());
                for (const std::shared_ptr<PCPhotoAlbum>& album : phone->albums()) {
                    if (album)
                        group->addChild(galleryAlbumRow(*album, NAVI_VIEWPATH_MAC_GROUP));
                }
                group->setHasDisclosure(!group->children().isEmpty());
                mac->addChild(group);
                continue;
            }
            mac->addChild(galleryAlbumRow(*entry, NAVI_VIEWPATH_MAC_GROUP));
        }
        mac->setHasDisclosure(!mac->children().isEmpty());
    }
    PCLogControl::outputLog("NaviGallery addThisComputer exit");
}

void QVNaviGalleryController::updatePhoneNodes()
{
    if (!phoneIsAvailable())
        return;
    PCLogControl::outputLog("%s updatePhoneNodes", galleryTreeText(viewName()).constData());
    removePhoneNodes();
    const QVOutlineBaseNodePtr phone = QVOutlineBaseNode::initWithDictionary(
        {{QStringLiteral("nodeId"), NAVI_NODEID_GALLERY_PHONE},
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

void QVNaviGalleryController::updatePhoneNodeChildren(const QVOutlineBaseNodePtr& node)
{
    const bool selected = m_selectCenter && m_selectCenter->isMediaSelected();
    node->addChild(galleryAddAlbumRow(NAVI_NODEID_PHONE_ADD_NEW_ALBUM, selected));
    const auto albums = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->fetchDevicePhotoAlbums();
    for (const PCPhotoAlbumWithPhotosPtr& album : albums.value_or(QVGalleryPhoneViewDataManager::Albums())) {
        if (album)
            node->addChild(galleryAlbumRow(*album, NAVI_VIEWPATH_PHONE_GROUP));
    }
}

void QVNaviGalleryController::updateSyncButton(bool show)
{
    const QVOutlineBaseNodePtr settings = settingsNode();
    if (!settings)
        return;
    const QVOutlineBaseNodePtr sync = objectAtViewPaths({NAVI_NODEID_GALLERY_SETTINGS, NAVI_NODEID_GALLERY_SYNC});
    if (show && phoneIsAvailable()) {
        if (!sync)
            settings->addChild(QVOutlineBaseNode::initWithDictionary(
                galleryTreeRow(NAVI_NODEID_GALLERY_SYNC, galleryTreeTitle("DEVICE_SYNC"))));
    } else if (sync) {
        settings->removeObject(sync.get());
    }
}

void QVNaviGalleryController::initOutlineView()
{
    QVOutlineView* outline = outlineView();
    for (const QVOutlineBaseNodePtr& node : {thisComputerNode(), settingsNode()}) {
        const int row = node ? rowForItem(node.get()) : -1;
        if (row >= 0 && !isItemExpanded(node.get()))
            expandItem(node);
    }
    // The gallery types arrive as drops on the viewport (eventFilter); the
    // tree offers no drag of its own inside the application.
    outline->viewport()->setAcceptDrops(true);
    outline->setDragEnabled(false);
}

// --- activation and refresh

void QVNaviGalleryController::activate()
{
    // The library branch is listed anew at every activation.
    setMediaRefreshed(true);
    refreshMedia();
    QVNaviViewController::activate();
}

void QVNaviGalleryController::refreshMedia()
{
    if (!mediaRefreshed())
        return;
    updateThisComputerChildren();
    setMediaRefreshed(false);
}

void QVNaviGalleryController::mediaRefreshed(const OBLNotification&)
{
    setMediaRefreshed(true);
    // Shown elsewhere: the next activation lists it once.
    if (!isActive())
        return;
    PCLogControl::outputLog("NaviGallery mediaRefreshed enter");
    updateMedia([this] { refreshMedia(); });
    PCLogControl::outputLog("NaviGallery mediaRefreshed exit");
}

void QVNaviGalleryController::deviceDataUpdated(const OBLNotification&)
{
    if (!isActive())
        return;
    PCLogControl::outputLog("NaviGallery deviceDataUpdated enter");
    updateMedia([this] { deviceAvaible(true); });
    PCLogControl::outputLog("NaviGallery deviceDataUpdated exit");
}

void QVNaviGalleryController::deviceAvaible(bool available)
{
    QVNaviViewController::deviceAvaible(available);
    if (available)
        updatePhoneNodes();
    else
        removePhoneNodes();
    updateSyncButton(available);
}

void QVNaviGalleryController::notifyDeviceMounted(const OBLNotification& notification)
{
    QVNaviViewController::notifyDeviceMounted(notification);
    deviceAvaible(true);
    if (isViewLoaded())
        reloadOutline();
}

void QVNaviGalleryController::notifyDeviceVanished(const OBLNotification& notification)
{
    QVNaviViewController::notifyDeviceVanished(notification);
    updateMedia([this] { deviceAvaible(false); });
}

// --- enabling the add rows

void QVNaviGalleryController::selectionChanged()
{
    // Only while the gallery shows.
    if (!m_selectCenter || QVViewPathMgr::sharedQVViewPathMgr()->level0KeyCode() != 4)
        return;
    enableAddNodes(m_selectCenter->isMediaSelected());
}

void QVNaviGalleryController::enableAddNodes(bool enabled)
{
    PCLogControl::outputLog(enabled ? "select media, enable add new album" : "no select media, disable add new album");
    const QVOutlineBaseNodePtr nodes[] = {
        objectAtViewPaths({NAVI_NODEID_GALLERY_MAC, NAVI_NODEID_MAC_ADD_NEW_ALBUM}),
        objectAtViewPaths({NAVI_VIEWPATH_PHONE, NAVI_NODEID_PHONE_ADD_NEW_ALBUM}),
    };
    bool changed = false;
    for (const QVOutlineBaseNodePtr& node : nodes) {
        if (!node || node->isDisable() == !enabled)
            continue;
        node->setIsDisable(!enabled);
        changed = true;
    }
    // Rows of collapsed parents are not shown; the others are drawn anew.
    if (changed && isViewLoaded())
        outlineView()->viewport()->update();
}

// --- the view path

qint64 QVNaviGalleryController::getMaskedLevel1KeyCode()
{
    return QVViewPathMgr::sharedQVViewPathMgr()->level1KeyCode() & 0x67;
}

QVOutlineBaseNodePtr QVNaviGalleryController::getItemForViewPath()
{
    const QStringList values = QVViewPathMgr::sharedQVViewPathMgr()->level1Values();
    switch (getMaskedLevel1KeyCode()) {
    case 0:
    case 1:
        return thisComputerNode();
    case 2:
        return objectAtViewPaths({NAVI_VIEWPATH_PHONE});
    case 3:
        return objectAtViewPaths({NAVI_NODEID_GALLERY_MAC, NAVI_VIEWPATH_PHONE}, values);
    case 5:
        return objectAtViewPaths({NAVI_NODEID_GALLERY_MAC, NAVI_VIEWPATH_MAC_GROUP}, values);
    case 6:
        return objectAtViewPaths({NAVI_VIEWPATH_PHONE, NAVI_VIEWPATH_PHONE_GROUP}, values);
    case 7:
        return objectAtViewPaths({NAVI_NODEID_GALLERY_MAC, NAVI_VIEWPATH_PHONE, NAVI_VIEWPATH_MAC_GROUP}, values);
    case 32:
        return objectAtViewPaths({NAVI_NODEID_GALLERY_SETTINGS, NAVI_NODEID_GALLERY_DISPLAY});
    case 64:
        return objectAtViewPaths({NAVI_NODEID_GALLERY_SETTINGS, NAVI_NODEID_GALLERY_SYNC});
    default:
        return {};
    }
}

QVNaviViewController::Recovery QVNaviGalleryController::handleViewPathError()
{
    switch (getMaskedLevel1KeyCode()) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 64:
        return {0, {QStringLiteral("1")}, {galleryTreeNil}};
    case 0:
    case 1:
        galleryTreeAssertion("navi view: mac node not found");
        return {};
    case 32:
        galleryTreeAssertion("navi view: display node not found");
        return {};
    default:
        galleryTreeAssertion("navi view: should not here");
        return {};
    }
}

std::optional<QVNaviViewController::LevelPair>
QVNaviGalleryController::getLevel2ViewPathKeyValues(const QStringList& l1Keys, const QStringList&)
{
    const auto manager = QVViewPathMgr::sharedQVViewPathMgr();
    const QString category = manager->categoryForGallery();
    if (l1Keys != QStringList{QStringLiteral("1")} || category.isEmpty())
        return std::nullopt;
    LevelPair level2{{QStringLiteral("64")}, {category}};
    const QString groupBy = manager->groupByForGallery();
    if (!groupBy.isEmpty()) {
        level2.keys.append(QStringLiteral("256"));
        level2.values.append(groupBy);
    }
    return level2;
}

std::optional<QVNaviViewController::LevelPair>
QVNaviGalleryController::naviViewPaths2QVViewPath(const QStringList& viewPaths, const QStringList& viewValues)
{
    struct Mapping
    {
        QStringList viewPaths;
        QStringList keys;
    };
    static const Mapping mappings[] = {
        {{NAVI_NODEID_GALLERY_MAC}, {QStringLiteral("1")}},
        {{NAVI_NODEID_GALLERY_MAC, NAVI_VIEWPATH_PHONE}, {QStringLiteral("1"), QStringLiteral("2")}},
        {{NAVI_NODEID_GALLERY_MAC, NAVI_VIEWPATH_PHONE, NAVI_VIEWPATH_MAC_GROUP},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}},
        {{NAVI_NODEID_GALLERY_MAC, NAVI_VIEWPATH_MAC_GROUP}, {QStringLiteral("1"), QStringLiteral("4")}},
        {{NAVI_VIEWPATH_PHONE}, {QStringLiteral("2")}},
        {{NAVI_VIEWPATH_PHONE, NAVI_VIEWPATH_PHONE_GROUP}, {QStringLiteral("2"), QStringLiteral("4")}},
    };
    if (viewPaths.isEmpty())
        return std::nullopt;
    for (const Mapping& mapping : mappings) {
        if (mapping.viewPaths == viewPaths)
            return LevelPair{mapping.keys, viewValues};
    }
    if (viewPaths.constLast() == NAVI_NODEID_GALLERY_DISPLAY)
        return LevelPair{{QStringLiteral("32")}, {galleryTreeNil}};
    if (viewPaths.constLast() == NAVI_NODEID_GALLERY_SYNC)
        return LevelPair{{QStringLiteral("64")}, {galleryTreeNil}};
    return std::nullopt;
}

// --- clicks and new albums

bool QVNaviGalleryController::tableViewMouseDown(QAbstractItemView* outline, int row, int column, const QEvent* event)
{
    const bool handled = QVNaviViewController::tableViewMouseDown(outline, row, column, event);
    const QVOutlineBaseNodePtr item = itemAtRow(row);
    // A disabled add row does nothing; an enabled one is a button.
    if (!item || item->isDisable() || (handled && !item->canClick()))
        return handled;
    if (item->viewPath() == NAVI_NODEID_MAC_ADD_NEW_ALBUM) {
        // The click returns first; the album dialog follows.
        m_hops.later([this] { addNewAlbum(); });
        return true;
    }
    if (item->viewPath() == NAVI_NODEID_PHONE_ADD_NEW_ALBUM) {
        m_hops.later([this] { addDeviceNewAlbum(); });
        return true;
    }
    return handled;
}

bool QVNaviGalleryController::isThisComputerVC()
{
    const QStringList keys = QVViewPathMgr::sharedQVViewPathMgr()->level1Keys();
    // No level 1 shows the library's gallery too.
    return keys.isEmpty() || keys.first() == QStringLiteral("1") || keys.first() == galleryTreeNil;
}

bool QVNaviGalleryController::isAlbumVC()
{
    const auto centre = QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC();
    if (const auto* gallery = dynamic_cast<QVGalleryViewController*>(centre.get()))
        return gallery->category() == 0;
    if (const auto* icons = dynamic_cast<QVPVIconsViewController*>(centre.get()))
        return dynamic_cast<QVAlbumIconsCVDataSource*>(icons->dataSource().get()) != nullptr;
    return false;
}

void QVNaviGalleryController::addNewAlbum()
{
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (!selection->isMediaSelected())
        return;
    // Taken before the dialog, whose loop may let the selection change.
    const QVariantList selected = selection->getSelection();
    const bool isGroup = selection->isGroup();
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const std::shared_ptr<PCPhotoAlbum> album = operation->createPhotoAlbumInPC();
    if (!album || album->albumID().isEmpty())
        return;
    const QString& albumID = album->albumID();
    const QString& albumName = album->albumName();
    if (isThisComputerVC()) {
        if (isGroup && !selected.isEmpty()) {
            if (isAlbumVC())
                operation->addGalleryGroupToNewAlbum(selected, albumID, albumName);
            else
                operation->addGalleryTimelineGroupToAlbum(selected, albumID, albumName, true);
        } else if (!selected.isEmpty()) {
            operation->addGalleryToNewAlbum(selected, albumID, albumName);
        }
        galleryTreePostCreatedAlbum(albumID);
        return;
    }
    // The phone's gallery shows: its items are copied into the new album.
    QStringList paths;
    for (const QVariant& entry : selected) {
        const QString path = entry.toMap().value(QStringLiteral("PC_Media_Path")).toString();
        if (!path.isEmpty())
            paths.append(path);
    }
    galleryTreePostCreatedAlbum(albumID);
    operation->dragMediaFromDevice(paths, true, album->albumPath(), albumID, albumName);
}

void QVNaviGalleryController::addDeviceNewAlbum()
{
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (!selection->isMediaSelected())
        return;
    const QVariantList selected = selection->getSelection();
    const bool isGroup = selection->isGroup();
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (selection->selectedMediaType() == QVMediaSelectionCenter::TypePhoneMedia) {
        QStringList paths;
        for (const QVariant& entry : selected) {
            const QString path = entry.toMap().value(QStringLiteral("PC_Media_Path")).toString();
            if (!path.isEmpty())
                paths.append(path);
        }
        if (paths.isEmpty())
            return;
        const std::optional<QString> folder = operation->createAlbumInDevice();
        if (!folder || folder->isEmpty())
            return;
        const QString name = galleryTreeLastComponent(*folder);
        PCLogControl::outputLog("NaviGallery addDeviceNewAlbum %s:%s", galleryTreeText(name).constData(),
                                galleryTreeText(paths.join(QStringLiteral(", "))).constData());
        operation->newGalleryFromDeviceToDevice(paths, *folder, name);
        PCLogControl::outputLog("NaviGallery addDeviceNewAlbum end");
        return;
    }
    const bool albumEntries = isAlbumVC();
    const std::optional<QString> folder = operation->createAlbumInDevice();
    if (!folder || folder->isEmpty())
        return;
    const QString name = galleryTreeLastComponent(*folder);
    if (isGroup) {
        if (selected.isEmpty())
            return;
        if (albumEntries) {
            operation->dragGalleryAlbumToDeviceAlbum(selected, *folder, name);
            return;
        }
        PCMediaOperation::EventList events;
        for (const QVariant& entry : selected) {
            const auto event = OBLEvent::initWithDict(entry.toMap());
            if (event && !event->uuid().isEmpty())
                events.append(event);
        }
        operation->dragGalleryTimelineToDeviceAlbum(events, *folder, name);
        return;
    }
    PCMediaOperation::MediaFileList files;
    for (const QVariant& entry : selected) {
        const QString mediaID = entry.toMap().value(QStringLiteral("PC_Media_ID")).toString();
        if (mediaID.isEmpty())
            continue;
        if (const auto file = operation->fetchGalleryMediaFileWithID(mediaID))
            files.append(file);
    }
    operation->dragGalleryFileToDeviceAlbum(files, *folder, name);
}
