// The playlists mode: its two inner pages, the sort button and count line,
// the placeholder, the inner Back stack and the library's playlist
// notifications.
#include "PCMusicPlaylistsViewController.h"

#include "CustomMenu.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaEmptyViewController.h"
#include "PCNavigationCenter.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuButton.h"
#include "PCPopupMenuView.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <QWidgetAction>

#include <any>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds playlistsSecondHalfDelay(10);
constexpr int playlistsBarHeight = 36;

std::shared_ptr<PCNavigationCenter> playlistsNavigation()
{
    return PCNavigationCenter::sharedPCNavigationCenter();
}

QString playlistsText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QByteArray playlistsNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
}

void playlistsHideView(PCMediaViewController* page)
{
    if (page && page->isViewLoaded())
        page->view()->hide();
}

void playlistsShowView(PCMediaViewController* page)
{
    if (page)
        page->view()->show();
}

// The playlist a notification names; empty for none.
QString playlistOf(const OBLNotification& notification)
{
    if (const QString* playlistID = std::any_cast<QString>(&notification.object()))
        return *playlistID;
    return {};
}

// A rebuilt list holds new group objects: the saved selection is found
// again by playlist ID.
void reselect(PCGroupArrayController& controller, const PCGroupContentList& saved)
{
    PCGroupContentList again;
    for (const PCGroupContentPtr& before : saved) {
        if (!before)
            continue;
        for (const PCGroupContentPtr& group : controller.content())
            if (group && group->groupUUID() == before->groupUUID()) {
                again.append(group);
                break;
            }
    }
    controller.setSelectedObjects(again);
}

} // namespace

PCMusicPlaylistsViewController::PCMusicPlaylistsViewController()
{
    const QPointer<PCMusicPlaylistsViewController> self(this);
    using Handler = void (*)(PCMusicPlaylistsViewController&, const OBLNotification&);
    const std::pair<const char*, Handler> handlers[] = {
        {PC_NOTIFICATION_REMOVEMUSICFROMPLAYLIST,
         [](PCMusicPlaylistsViewController& page, const OBLNotification& n) {
             page.mediaRemovedFromPlayist(playlistOf(n));
         }},
        {PC_NOTIFICATION_REMOVEPLAYLIST,
         [](PCMusicPlaylistsViewController& page, const OBLNotification& n) {
             page.mediaRemovedFromPlayist(playlistOf(n));
         }},
        {PC_NOTIFICATIONREFRESHSINGLEPLAYLIST,
         [](PCMusicPlaylistsViewController& page, const OBLNotification& n) {
             page.refreshSinglePlaylist(playlistOf(n));
         }},
        {PC_NOTIFICATIONMERGEPLAYLIST,
         [](PCMusicPlaylistsViewController& page, const OBLNotification&) { page.mediaPlaylistMerged(); }},
        {PC_NOTIFICATION_CREATEPLAYLIST,
         [](PCMusicPlaylistsViewController& page, const OBLNotification&) { page.musicPlayistUpdated(); }},
        {PC_NOTIFICATION_PLAYLISTMAPDIRTY,
         [](PCMusicPlaylistsViewController& page, const OBLNotification&) { page.setPlaylistMapDirty(); }},
        {PC_NOTIFICATION_IMPORT_PLAYLIST,
         [](PCMusicPlaylistsViewController& page, const OBLNotification&) { page.importPlaylistFinished(); }},
        {PC_NOTIFICATION_MUSICDIRTY,
         [](PCMusicPlaylistsViewController& page, const OBLNotification& n) { page.setDirty(n); }},
    };
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const auto& [name, handler] : handlers)
        m_observers << center->addObserver(
            QString::fromLatin1(name),
            [self, handler = handler](const OBLNotification& notification) {
                if (self)
                    handler(*self, notification);
            },
            OBLNotificationCenter::Delivery::MainThread);
}

PCMusicPlaylistsViewController::~PCMusicPlaylistsViewController()
{
    m_updatePlaylistID.clear();
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        center->removeObserver(id);
    removeTileCountObservation();
    if (m_groupTileViewController)
        m_groupTileViewController->setGroupTileViewDelegate(nullptr);
    // The inner pages' views sit in this page's view: they go first.
    for (PCMediaViewController* page : {static_cast<PCMediaViewController*>(m_playlistDetailViewController.get()),
                                        static_cast<PCMediaViewController*>(m_groupTileViewController.get()),
                                        static_cast<PCMediaViewController*>(m_noPlaylistViewController.get())})
        if (page) {
            page->setMediaViewDelegate(nullptr);
            if (page->isViewLoaded())
                page->releaseViewFromParent();
        }
    m_arrInnerController.reset();
    playlistsNavigation()->removeAllActionsWithTarget(this);
}

std::unique_ptr<QWidget> PCMusicPlaylistsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(1000, 560);
    m_descField = new QLabel(view.get());
    QPalette palette = m_descField->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_descField->setPalette(palette);
    m_orderButn = new PCPopupMenuButton(view.get());
    m_tileView = new QWidget(view.get());
    view->installEventFilter(this);
    // Shown by the Music page when it switches to the playlists.
    view->hide();
    return view;
}

bool PCMusicPlaylistsViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) {
        QWidget* page = view();
        const int width = page->width();
        m_descField->setGeometry(20, 6, 300, playlistsBarHeight - 12);
        m_orderButn->setGeometry(width - 280, 6, 260, playlistsBarHeight - 12);
        m_tileView->setGeometry(0, playlistsBarHeight, width, std::max(0, page->height() - playlistsBarHeight));
        for (QWidget* child : m_tileView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(m_tileView->rect());
        // The detail and the placeholder cover the whole page.
        for (PCMediaViewController* cover : {static_cast<PCMediaViewController*>(m_playlistDetailViewController.get()),
                                             static_cast<PCMediaViewController*>(m_noPlaylistViewController.get())})
            if (cover && cover->isViewLoaded() && cover->view()->parentWidget() == page)
                cover->view()->setGeometry(page->rect());
    }
    return PCMediaViewController::eventFilter(watched, event);
}

QList<PCMediaViewController*> PCMusicPlaylistsViewController::arrInnerController() const
{
    QList<PCMediaViewController*> pages;
    if (m_arrInnerController)
        for (const QPointer<PCMediaViewController>& page : std::as_const(*m_arrInnerController))
            pages.append(page.data());
    return pages;
}

void PCMusicPlaylistsViewController::pushInner(PCMediaViewController* page)
{
    if (m_arrInnerController)
        m_arrInnerController->append(page);
}

bool PCMusicPlaylistsViewController::detailInFront() const
{
    return m_playlistDetailViewController && m_activeViewController == m_playlistDetailViewController.get();
}

QMenu* PCMusicPlaylistsViewController::orderMenu() const
{
    return m_orderButn ? m_orderButn->popupMenu() : nullptr;
}

QString PCMusicPlaylistsViewController::sortDescriptor(qint64 order)
{
    switch (order) {
    case sortByName:
        return playlistsText("Music_Sort_PlayListName");
    case sortBySongCount:
        return playlistsText("Music_Sort_SongCount");
    case sortBySongLength:
        return playlistsText("Music_Sort_SongLength");
    case sortByPlayCount:
        return playlistsText("Music_Sort_PlayCount");
    default:
        return {};
    }
}

// --- Page life ------------------------------------------------------------------

void PCMusicPlaylistsViewController::ensureTiles()
{
    m_groupTileViewController = OBLViewController::make<PCMusicPlaylistTileViewController>();
    QWidget* tiles = m_groupTileViewController->view();
    tiles->setParent(m_tileView);
    tiles->setGeometry(m_tileView->rect());
    m_groupTileViewController->setGroupTileViewDelegate(this);
    m_groupTileViewController->setMediaViewDelegate(this);
}

void PCMusicPlaylistsViewController::observeTileCount()
{
    removeTileCountObservation();
    PCGroupArrayController* controller = m_groupTileViewController->tileArrayController();
    const auto recount = [this] {
        if (m_groupTileViewController)
            updateGroupDescriptor(m_groupTileViewController->tileArrayController()->arrangedObjects().size());
    };
    m_tileCountConnections << connect(controller, &QAbstractItemModel::modelReset, this, recount)
                           << connect(controller, &QAbstractItemModel::layoutChanged, this, recount)
                           << connect(controller, &QAbstractItemModel::rowsInserted, this, recount)
                           << connect(controller, &QAbstractItemModel::rowsRemoved, this, recount);
    m_isRegistedObserver = true;
    // The count as it stands, as an observation of the initial value would.
    recount();
}

void PCMusicPlaylistsViewController::removeTileCountObservation()
{
    if (!m_isRegistedObserver)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_tileCountConnections))
        disconnect(connection);
    m_tileCountConnections.clear();
    m_isRegistedObserver = false;
}

void PCMusicPlaylistsViewController::activate()
{
    PCMediaViewController::activate();
    view();
    m_isShowStatus = true;
    if (!m_arrInnerController)
        m_arrInnerController = std::make_unique<QList<QPointer<PCMediaViewController>>>();
    updateSubToolBar();
    if (!m_groupTileViewController) {
        ensureTiles();
        observeTileCount();
        PCLogControl::outputLog("*******PCMusicPlaylistsViewController:activate:reloadGroupList:begin:[%s]",
                                playlistsNow().constData());
        m_groupTileViewController->reloadGroupList(PCGroupContent::TypePlaylist);
        PCLogControl::outputLog("*******PCMusicPlaylistsViewController:activate:reloadGroupList:end:[%s]",
                                playlistsNow().constData());
        m_activeViewController = m_groupTileViewController.get();
        m_lastSelectedOrderType = sortByName;
        m_groupTileViewController->orderGroupList(sortByName);
        playlistsHideView(m_groupTileViewController.get());
        playlistsHideView(m_playlistDetailViewController.get());
        pushInner(m_groupTileViewController.get());
    } else {
        PCMusicPlaylistTileViewController* tiles = m_groupTileViewController.get();
        if (!m_updatePlaylistID.isEmpty()) {
            tiles->tileArrayController()->setContentMusicPlaylistType(PCGroupArrayController::StateRebuild);
            updateGroupDescriptor(tiles->tileArrayController()->arrangedObjects().size());
            m_updatePlaylistID.clear();
        }
        if (!m_arrInnerController->isEmpty() && activateStatus() == 1)
            m_activeViewController = m_arrInnerController->last().data();
        playlistsHideView(tiles);
        playlistsHideView(m_playlistDetailViewController.get());
        if (m_contentType == contentMapStatus) {
            updateWholeMapStatus();
        } else if (m_contentType == contentNeverLoaded || m_contentType == contentReload) {
            tiles->reloadGroupList(PCGroupContent::TypePlaylist);
            if (detailInFront()) {
                m_playlistDetailViewController->loadGroup();
                musicPlayistUpdated();
            }
        }
        m_contentType = contentClean;
        tiles->orderGroupList(m_lastSelectedOrderType);
        titleOrderButton(m_lastSelectedOrderType);
        if (activateStatus() == 0)
            pushInner(tiles);
        else if (!m_arrInnerController->isEmpty())
            m_arrInnerController->removeLast();
    }
    // A page that went while away leaves the tiles in front.
    if (!m_activeViewController)
        m_activeViewController = m_groupTileViewController.get();
    m_activeViewController->activate();
    playlistsShowView(m_activeViewController);
    orderGroupAction(m_lastSelectedOrderType);
    view()->show();
    setFocus();
    updatePlaylist();
}

void PCMusicPlaylistsViewController::deactivate()
{
    m_isShowStatus = false;
    playlistsHideView(m_playlistDetailViewController.get());
    if (m_groupTileViewController) {
        removeTileCountObservation();
        playlistsHideView(m_groupTileViewController.get());
    }
    PCMediaViewController::deactivate();
}

void PCMusicPlaylistsViewController::updateBackState(int state)
{
    m_lastActivateStatus = activateStatus();
    setActivateStatus(state);
    if (m_activeViewController)
        m_activeViewController->updateBackState(state);
}

void PCMusicPlaylistsViewController::restore()
{
    PCMusicPlaylistTileViewController* tiles = m_groupTileViewController.get();
    if (!tiles)
        return;
    if (m_activeViewController != tiles) {
        deactivate();
        activate();
    }
    if (m_activeViewController == tiles)
        return;
    m_activeViewController = tiles;
    playlistsHideView(m_playlistDetailViewController.get());
    playlistsShowView(tiles);
    const QPointer<PCMediaViewController> detail(m_playlistDetailViewController.get());
    const QPointer<PCMediaViewController> shown(tiles);
    playlistsNavigation()->registerUndo(this, [this, detail, shown] { showViewController(detail.data(), shown.data()); });
}

void PCMusicPlaylistsViewController::removeLastBackView()
{
    if (m_arrInnerController && !m_arrInnerController->isEmpty() && activateStatus() != 1)
        m_arrInnerController->removeLast();
}

void PCMusicPlaylistsViewController::ViewWillHidden()
{
    if (m_arrInnerController && activateStatus() == 0 && m_lastActivateStatus == 1)
        pushInner(m_activeViewController);
}

void PCMusicPlaylistsViewController::updateActiveViewController(PCMediaViewController* page)
{
    m_activeViewController = page;
    if (playlistsNavigation()->canUndo())
        playlistsNavigation()->undo();
}

// --- The sort button ----------------------------------------------------------------

void PCMusicPlaylistsViewController::updateSubToolBar()
{
    view();
    auto* menu = new PCPopupMenu();
    for (const qint64 order : {sortByName, sortBySongCount, sortBySongLength, sortByPlayCount}) {
        QWidgetAction* entry =
            CustomMenu::addCustomItemWithTitle(menu, sortDescriptor(order), QString(), order == m_lastSelectedOrderType);
        entry->setData(order);
        const QPointer<PCMusicPlaylistsViewController> page(this);
        connect(entry, &QAction::triggered, this, [page, entry] {
            if (page)
                page->orderGroup(entry);
        });
    }
    CustomMenu::layoutMenu(menu);
    m_orderButn->setPopupMenu(menu);
    titleOrderButton(sortByName);
}

void PCMusicPlaylistsViewController::titleOrderButton(qint64 order)
{
    if (m_orderButn)
        m_orderButn->setButtonTitle(QStringLiteral("%1 %2").arg(playlistsText("SortBy"), sortDescriptor(order)), 1);
}

void PCMusicPlaylistsViewController::orderGroup(const QAction* item)
{
    if (item)
        orderGroupAction(item->data().toLongLong());
}

void PCMusicPlaylistsViewController::orderGroupAction(qint64 order)
{
    m_lastSelectedOrderType = order;
    if (m_groupTileViewController)
        m_groupTileViewController->orderGroupList(order);
    titleOrderButton(order);
    // The mark follows the order in force, not the one of the menu's making.
    if (QMenu* menu = orderMenu())
        for (QAction* entry : menu->actions())
            if (PCPopupMenuView* itemView = CustomMenu::menuItemView(entry))
                itemView->setSelected(entry->data().toLongLong() == order);
}

// --- Count line and placeholder ---------------------------------------------------

void PCMusicPlaylistsViewController::updateGroupDescriptor(qint64 count)
{
    if (!m_groupTileViewController || !m_descField)
        return;
    m_descField->setText(playlistsText("UNIT_PLAYLIST").arg(count));
}

void PCMusicPlaylistsViewController::updatePlaylist()
{
    view();
    if (!m_noPlaylistViewController) {
        m_noPlaylistViewController = OBLViewController::make<PCMediaEmptyViewController>();
        m_noPlaylistViewController->setShowEmptyWizard(false);
        m_noPlaylistViewController->setEmptyDescriptor(playlistsText("NoData_MusicPlayList"));
        m_noPlaylistViewController->setEmptyTotor(QStringLiteral(""));
    }
    const int count = PCMediaDatabase::sharedPCMediaDatabase()->queryMusicPlaylistCount();
    if (count > 0) {
        if (m_noPlaylistViewController->isViewLoaded())
            m_noPlaylistViewController->releaseViewFromParent();
        m_noPlaylistViewController->deactivate();
        updateGroupDescriptor(count);
        return;
    }
    QWidget* placeholder = m_noPlaylistViewController->view();
    // The placeholder's own view is see-through; over this page it hides the
    // count line and the sort button as well.
    placeholder->setAutoFillBackground(true);
    placeholder->setParent(view());
    placeholder->setGeometry(view()->rect());
    placeholder->raise();
    placeholder->show();
    m_noPlaylistViewController->activate();
}

// --- Inner navigation -----------------------------------------------------------------

void PCMusicPlaylistsViewController::groupTileViewExpand(PCGroupTileViewController*, const PCGroupContentPtr& group)
{
    if (!group)
        return;
    view();
    if (!m_playlistDetailViewController) {
        m_playlistDetailViewController = OBLViewController::make<PCPlaylistDetailViewController>();
        QWidget* detail = m_playlistDetailViewController->view();
        detail->setParent(view());
        detail->setGeometry(view()->rect());
        m_playlistDetailViewController->setMediaViewDelegate(this);
        detail->hide();
    }
    m_playlistDetailViewController->setGroupContent(group);
    m_playlistDetailViewController->loadGroup();
    showViewController(m_playlistDetailViewController.get(), m_activeViewController);
    pushInner(m_playlistDetailViewController.get());
}

void PCMusicPlaylistsViewController::showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    if (!shown || (shown == m_activeViewController && activateStatus() == 0))
        return;
    playlistsHideView(hidden);
    m_activeViewController = shown;
    const QPointer<PCMediaViewController> shownPage(shown);
    const QPointer<PCMediaViewController> hiddenPage(hidden);
    OBLPresenter::shared()->performAfterDelay(
        playlistsSecondHalfDelay,
        [this, shownPage] {
            if (shownPage)
                showViewController(shownPage.data());
        },
        this);
    playlistsNavigation()->registerUndo(
        this, [this, shownPage, hiddenPage] { showViewController(hiddenPage.data(), shownPage.data()); });
}

void PCMusicPlaylistsViewController::showViewController(PCMediaViewController* page)
{
    if (!page)
        return;
    page->setActivateStatus(activateStatus());
    page->activate();
    playlistsShowView(page);
}

void PCMusicPlaylistsViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerActivate(page);
}

// --- Library and phone changes -----------------------------------------------------

void PCMusicPlaylistsViewController::setDirty(const OBLNotification& notification)
{
    // A pending full reload is never downgraded.
    if (m_contentType <= contentReload)
        return;
    if (const std::optional<qint64> state = PCGroupArrayController::dirtyStateOf(notification))
        m_contentType = int(*state);
}

void PCMusicPlaylistsViewController::setPlaylistMapDirty()
{
    updateMapStatus(QVariant());
}

void PCMusicPlaylistsViewController::musicPlayistUpdated()
{
    if (!isActive())
        return;
    m_contentType = contentReload;
    leaveVanishedPlaylist();
    updatePlaylist();
}

void PCMusicPlaylistsViewController::leaveVanishedPlaylist()
{
    if (!detailInFront() || !m_isShowStatus)
        return;
    const PCGroupContentPtr& shown = m_playlistDetailViewController->groupContent();
    const QString playlistID = shown ? shown->groupUUID() : QString();
    if (PCMediaDatabase::sharedPCMediaDatabase()->queryMusicPlaylistWithPlaylistID(playlistID))
        return;
    if (playlistsNavigation()->canUndo())
        playlistsNavigation()->undo();
    PCLogControl::outputLog("Playlist is not exist,do the UNDO action !");
}

void PCMusicPlaylistsViewController::importPlaylistFinished()
{
    PCMusicPlaylistTileViewController* tiles = m_groupTileViewController.get();
    if (!tiles)
        return;
    PCGroupArrayController* controller = tiles->tileArrayController();
    const PCGroupContentList selection = controller->selectedObjects();
    if (controller->groupType() == PCGroupContent::TypePlaylist) {
        const std::optional<QString> filter = controller->filterPredicate();
        controller->setFilterPredicate(std::nullopt);
        controller->setContentMusicPlaylistType(PCGroupArrayController::StateRebuild);
        tiles->reloadGroupList(PCGroupContent::TypePlaylist);
        tiles->orderGroupList();
        controller->setFilterPredicate(filter);
        controller->setContentMusicPlaylistType(PCGroupArrayController::StateClean);
    }
    reselect(*controller, selection);
    updatePlaylist();
}

void PCMusicPlaylistsViewController::mediaRemovedFromPlayist(const QString& playlistID)
{
    PCMusicPlaylistTileViewController* tiles = m_groupTileViewController.get();
    if (!tiles)
        return;
    tiles->tileArrayController()->setContentMusicPlaylistType(PCGroupArrayController::StateRebuild);
    // The list finds a playlist's tile by its ID; by name it would find none.
    if (playlistID.isEmpty())
        tiles->refreshGroups();
    else
        tiles->refreshPlaylist(playlistID);
    tiles->orderGroupList();
    // A removed playlist on show takes the page back to the tiles, as a
    // playlist that vanished in a change does.
    if (isActive())
        leaveVanishedPlaylist();
    updatePlaylist();
}

void PCMusicPlaylistsViewController::mediaPlaylistMerged()
{
    PCMusicPlaylistTileViewController* tiles = m_groupTileViewController.get();
    if (!tiles)
        return;
    PCGroupArrayController* controller = tiles->tileArrayController();
    controller->setContentMusicPlaylistType(PCGroupArrayController::StateRebuild);
    const PCGroupContentList selection = controller->selectedObjects();
    tiles->refreshGroups();
    tiles->orderGroupList();
    reselect(*controller, selection);
}

void PCMusicPlaylistsViewController::refreshSinglePlaylist(const QString& playlistID)
{
    m_updatePlaylistID = playlistID;
}

void PCMusicPlaylistsViewController::addMediaToPlaylist(const QString& playlistID)
{
    PCMusicPlaylistTileViewController* tiles = m_groupTileViewController.get();
    if (!tiles)
        return;
    tiles->refreshPlaylist(playlistID);
    tiles->orderGroupList();
    if (detailInFront() && m_playlistDetailViewController->groupContent()
        && m_playlistDetailViewController->groupContent()->groupUUID() == playlistID)
        m_playlistDetailViewController->loadGroup();
}

void PCMusicPlaylistsViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                                 const QVariantList& updated)
{
    if (m_groupTileViewController)
        m_groupTileViewController->updateMedia(added, removed, updated);
    if (detailInFront())
        m_playlistDetailViewController->updateMedia(added, removed, updated);
    updatePlaylist();
}

void PCMusicPlaylistsViewController::updateMapStatus(const QVariant& status)
{
    if (m_groupTileViewController)
        m_groupTileViewController->updateMapStatus(status);
    if (detailInFront())
        m_playlistDetailViewController->updateMapStatus(status);
}

void PCMusicPlaylistsViewController::updateWholeMapStatus()
{
    if (m_groupTileViewController)
        m_groupTileViewController->updateWholeMapStatus();
    if (detailInFront())
        m_playlistDetailViewController->updateWholeMapStatus();
    if (m_contentType == contentMapStatus)
        m_contentType = contentClean;
}

// --- Forwarding -----------------------------------------------------------------------

void PCMusicPlaylistsViewController::searchMedia(const QString& text)
{
    if (m_activeViewController)
        m_activeViewController->searchMedia(text);
    if (m_groupTileViewController)
        updateGroupDescriptor(m_groupTileViewController->tileArrayController()->arrangedObjects().size());
}

bool PCMusicPlaylistsViewController::cancelSearch()
{
    if (m_activeViewController)
        m_activeViewController->cancelSearch();
    return true;
}

void PCMusicPlaylistsViewController::playMedia()
{
    if (m_activeViewController)
        m_activeViewController->playMedia();
}

void PCMusicPlaylistsViewController::setFocus()
{
    if (m_activeViewController)
        m_activeViewController->setFocus();
}
