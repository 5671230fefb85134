// The Music page's modes: making the mode pages, the two-half switch with
// its Back steps and the mode history, activation, search and forwarding.
#include "PCMusicViewController.h"

#include "OBLPresenter.h"
#include "PCCheckBox.h"
#include "PCGroupTileViewController.h"
#include "PCLogControl.h"
#include "PCMediaSelectionCenter.h"
#include "PCMediaToolbarViewController.h"
#include "PCMusicAlbumDetailViewController.h"
#include "PCMusicArtistDetailViewController.h"
#include "PCMusicGenreViewController.h"
#include "PCMusicLibraryDisplayViewController.h"
#include "PCMusicLibraryViewController.h"
#include "PCMusicPlaylistsViewController.h"
#include "PCMusicSettingsViewController.h"
// The sheet's header reads its table through a guarded pointer: the
// table's class must be complete where it is used.
#include "PCHoverTableView.h"
#include "PCMusicSheetViewController.h"
#include "PCNavigationCenter.h"
#include "PCPageHeader.h"
#include "PCSearchField.h"
#include "PCTitleButton.h"

#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds musicSecondHalfDelay(10);
constexpr std::chrono::milliseconds musicMagnifierDelay(100);

std::shared_ptr<PCNavigationCenter> musicNavigation()
{
    return PCNavigationCenter::sharedPCNavigationCenter();
}

QByteArray musicNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
}

void musicHideView(PCMediaViewController* page)
{
    if (page && page->isViewLoaded())
        page->view()->hide();
}

void musicShowView(PCMediaViewController* page)
{
    if (page)
        page->view()->show();
}

} // namespace

// The magnifier of the search field talks to the page through this: the
// page's own search() is the view controllers' search hook.
class PCMusicSearchFieldDelegate : public PCSearchFieldDelegate
{
public:
    explicit PCMusicSearchFieldDelegate(PCMusicViewController& page) : m_page(&page) {}
    void search(const QString& text) override
    {
        if (m_page)
            m_page->search(text);
    }

private:
    QPointer<PCMusicViewController> m_page;
};

PCMusicViewController::PCMusicViewController()
    : m_selectionCenter(PCMediaSelectionCenter::sharedPCMediaSelectionCenter()),
      m_searchDelegate(std::make_unique<PCMusicSearchFieldDelegate>(*this))
{
}

PCMusicViewController::~PCMusicViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::as_const(m_observers))
        center->removeObserver(id);
    musicNavigation()->removeAllActionsWithTarget(this);
    if (m_popupWindow) {
        m_popupWindow->setPopupWindowDelegate(nullptr);
        m_popupWindow->close();
    }
    if (m_searchField)
        m_searchField->setSearchDelegate(nullptr);
    if (m_addPlaylistButn)
        m_addPlaylistButn->setDragDropDelegate(nullptr);
    // The mode pages' views sit in this page's view: they go first.
    for (PCMediaViewController* page : {static_cast<PCMediaViewController*>(m_libraryViewController.get()),
                                        static_cast<PCMediaViewController*>(m_playlistsViewController.get()),
                                        static_cast<PCMediaViewController*>(m_settingViewController.get())})
        if (page) {
            page->setMediaViewDelegate(nullptr);
            if (page->isViewLoaded())
                page->releaseViewFromParent();
        }
}

void PCMusicViewController::adopt(PCMediaViewController& page)
{
    ensureHeader();
    QWidget* pageView = page.view();
    pageView->setParent(m_musicView);
    pageView->setGeometry(m_musicView->rect());
    page.setMediaViewDelegate(this);
}

PCMediaViewController* PCMusicViewController::ensureModePage(qint64 code)
{
    switch (code) {
    case playlistsMode:
        if (!m_playlistsViewController) {
            m_playlistsViewController = OBLViewController::make<PCMusicPlaylistsViewController>();
            adopt(*m_playlistsViewController);
        }
        return m_playlistsViewController.get();
    case libraryMode:
        if (!m_libraryViewController) {
            m_libraryViewController = OBLViewController::make<PCMusicLibraryDisplayViewController>();
            adopt(*m_libraryViewController);
        }
        return m_libraryViewController.get();
    case settingsMode:
        if (!m_settingViewController) {
            m_settingViewController = OBLViewController::make<PCMusicSettingsViewController>();
            adopt(*m_settingViewController);
        }
        return m_settingViewController.get();
    default:
        return nullptr;
    }
}

bool PCMusicViewController::libraryShowsBrowsePage() const
{
    return m_libraryViewController && m_libraryViewController->songsLibraryViewController()
           && m_libraryViewController->activeViewController()
                  == static_cast<PCMediaViewController*>(m_libraryViewController->songsLibraryViewController());
}

PCMediaViewController* PCMusicViewController::libraryBrowseView() const
{
    if (!m_libraryViewController || !m_libraryViewController->songsLibraryViewController())
        return nullptr;
    return m_libraryViewController->songsLibraryViewController()->browseView();
}

void PCMusicViewController::deactivateBrowsePageIfShown()
{
    if (m_libraryViewController && m_activeViewController == m_libraryViewController.get() && libraryShowsBrowsePage())
        m_libraryViewController->songsLibraryViewController()->deactivate();
}

void PCMusicViewController::activate()
{
    PCMediaViewController::activate();
    ensureHeader();
    m_hasHistory = true;
    if (m_libraryViewController) {
        if (!m_lastSelectGroupArray.isEmpty())
            m_lastSelectedMusicType = m_lastSelectGroupArray.takeLast();
        activateLastSelectedViewController();
        if (m_activeViewController == m_libraryViewController.get() && libraryShowsBrowsePage()) {
            PCMusicLibraryViewController* browse = m_libraryViewController->songsLibraryViewController();
            PCMusicSongsVisualViewController* songs = browse->songsVisualViewController();
            // The song order comes back as it was.
            if (songs && browse->activeViewController() == static_cast<PCMediaViewController*>(songs))
                browse->orderSongAction(songs->orderType());
        }
        if (activateStatus() == 0)
            m_lastSelectGroupArray.append(libraryMode);
    } else {
        clearSearch();
        ensureModePage(libraryMode);
        m_listChckState = 0;
        m_lastSelectedMusicType = libraryMode;
        musicShowView(m_libraryViewController.get());
        m_activeViewController = m_libraryViewController.get();
        m_libraryViewController->setActivateStatus(activateStatus());
        m_libraryViewController->activate();
        setChecksShown(true);
        chooseList(false);
        rePotisionBtn(1);
        setAddAndNew(true, false);
        m_lastSelectGroupArray.append(libraryMode);
        if (PCMusicLibraryViewController* browse = m_libraryViewController->songsLibraryViewController();
            browse && browse->groupType() != PCMusicLibraryViewController::songsType)
            browse->musicGroupAction(PCMusicLibraryViewController::songsType);
    }
    updateToolbar();
}

void PCMusicViewController::activateLastSelectedViewController()
{
    switch (m_lastSelectedMusicType) {
    case playlistsMode: {
        PCMediaViewController* playlists = ensureModePage(playlistsMode);
        musicHideView(m_libraryViewController.get());
        musicShowView(playlists);
        m_activeViewController = playlists;
        playlists->setActivateStatus(activateStatus());
        playlists->activate();
        break;
    }
    case libraryMode: {
        PCMediaViewController* library = ensureModePage(libraryMode);
        musicHideView(m_playlistsViewController.get());
        musicShowView(library);
        m_activeViewController = library;
        library->setActivateStatus(activateStatus());
        library->activate();
        if (m_libraryViewController->songsSheetViewController()
            && m_libraryViewController->activeViewController()
                   == static_cast<PCMediaViewController*>(m_libraryViewController->songsSheetViewController())
            && m_listChckState != 1)
            m_listChckState = 1;
        setChecksShown(true);
        chooseList(m_listChckState == 1);
        setAddAndNew(true, false);
        break;
    }
    case settingsMode: {
        PCMediaViewController* settings = ensureModePage(settingsMode);
        musicShowView(settings);
        m_activeViewController = settings;
        settings->setActivateStatus(activateStatus());
        break;
    }
    default:
        break;
    }
}

void PCMusicViewController::deactivate()
{
    PCMediaViewController::deactivate();
    if (!m_lastSelectGroupArray.isEmpty() && activateStatus() == 1 && !m_isBackView)
        m_lastSelectGroupArray.removeLast();
    else
        m_lastSelectGroupArray.append(m_lastSelectedMusicType);
    if (m_libraryViewController)
        m_libraryViewController->deactivate();
}

void PCMusicViewController::restoreView()
{
    m_lastSelectedMusicType = libraryMode;
    for (PCMediaViewController* page : {static_cast<PCMediaViewController*>(m_libraryViewController.get()),
                                        static_cast<PCMediaViewController*>(m_playlistsViewController.get()),
                                        static_cast<PCMediaViewController*>(m_settingViewController.get())})
        musicHideView(page);
    clearSearch();
}

void PCMusicViewController::updateBackState(int status)
{
    m_isBackView = activateStatus() != 0;
    setActivateStatus(status);
    if (PCMediaViewController* active = m_activeViewController)
        active->updateBackState(status);
    if (m_playlistsViewController && m_playlistsViewController.get() != m_activeViewController)
        m_playlistsViewController->updateBackState(status);
}

void PCMusicViewController::musicLibraryMode(const QVariant&)
{
    ensureHeader();
    m_selectionCenter->clearSelection();
    clearSearch();
    showPlaylistButton({}, -1);
    PCMusicLibraryViewController* browse =
        m_libraryViewController ? m_libraryViewController->songsLibraryViewController() : nullptr;
    if (m_lastSelectedMusicType != libraryMode) {
        if (browse)
            browse->cancelSearch();
        m_lastSelectGroupArray.append(libraryMode);
    }
    setActivateStatus(0);
    updateBackState(0);
    PCLogControl::outputLog("BeginLoadMusicLibrary:%s", musicNow().constData());
    m_listChckState = 0;

    PCMediaViewController* browseView = libraryBrowseView();
    if (m_libraryViewController && m_activeViewController == m_libraryViewController.get()) {
        PCMusicSheetViewController* sheet = m_libraryViewController->songsSheetViewController();
        if (sheet && m_libraryViewController->activeViewController() == static_cast<PCMediaViewController*>(sheet))
            return;
        if (browse) {
            m_libraryViewController->setActiveViewController(browse);
            musicHideView(sheet);
            musicShowView(browse);
            PCMediaViewController* inFront = browse->activeViewController();
            for (PCMediaViewController* detail :
                 {static_cast<PCMediaViewController*>(browse->genreGroupViewController()),
                  static_cast<PCMediaViewController*>(browse->artistDetailViewController()),
                  static_cast<PCMediaViewController*>(browse->albumDetailViewController())})
                if (detail && inFront == detail) {
                    browse->setActiveViewController(browseView);
                    musicHideView(detail);
                }
            browse->restore();
            if (browse->lastSelectedGroupType() == PCMusicLibraryViewController::songsType) {
                musicShowView(browse->songsVisualViewController());
            } else if (PCGroupTileViewController* list = browse->songsGroupViewController()) {
                list->reloadGroupList(browse->lastSelectedGroupType());
                musicShowView(list);
                list->tileArrayController()->setSelectedObjects({});
            }
        }
        updateToolbar();
    } else {
        if (browse)
            browse->setActiveViewController(browseView);
        switchGroup(libraryMode);
    }
    setChecksShown(true);
    chooseList(false);
    setAddAndNew(true, false);
    PCLogControl::outputLog("EndLoadMusicLibrary:%s", musicNow().constData());
}

void PCMusicViewController::musicPlaylistMode(const QVariant&)
{
    ensureHeader();
    deactivateBrowsePageIfShown();
    if (m_lastSelectedMusicType != playlistsMode)
        m_lastSelectGroupArray.append(playlistsMode);
    PCMusicPlaylistsViewController* playlists = m_playlistsViewController.get();
    const bool playlistsActive = playlists && m_activeViewController == playlists;
    PCGroupTileViewController* tiles = playlists ? playlists->groupTileViewController() : nullptr;
    if (playlistsActive && tiles && playlists->activeViewController() == tiles)
        tiles->cancelSearch();
    clearSearch();
    setActivateStatus(0);
    updateBackState(0);
    if (PCMediaViewController* active = m_activeViewController)
        active->updateBackState(0);
    if (playlistsActive) {
        playlists->restore();
        updateToolbar();
        m_newPlaylistButn->show();
        if (tiles)
            tiles->tileArrayController()->setSelectedObjects({});
        return;
    }
    if (playlists) {
        playlists->setActiveViewController(tiles);
        musicHideView(playlists->playlistDetailViewController());
    }
    switchGroup(playlistsMode);
    setChecksShown(false);
    setAddAndNew(false, true);
    OBLPresenter::shared()->performAfterDelay(musicSecondHalfDelay, [this] { showTile(); }, this);
}

void PCMusicViewController::showTile()
{
    PCMusicPlaylistsViewController* playlists = m_playlistsViewController.get();
    if (!playlists)
        return;
    playlists->setActiveViewController(playlists->groupTileViewController());
    musicHideView(playlists->playlistDetailViewController());
    musicShowView(playlists->groupTileViewController());
}

void PCMusicViewController::musicSettingMode(const QVariant&)
{
    ensureHeader();
    deactivateBrowsePageIfShown();
    if (m_lastSelectedMusicType != settingsMode)
        m_lastSelectGroupArray.append(settingsMode);
    setActivateStatus(0);
    updateBackState(0);
    if (m_settingViewController && m_activeViewController == m_settingViewController.get()) {
        updateToolbar();
        return;
    }
    switchGroup(settingsMode);
    setChecksShown(false);
    setAddAndNew(false, false);
}

void PCMusicViewController::switchGroup(qint64 code)
{
    m_lastSelectedMusicType = code;
    PCMediaViewController* page = nullptr;
    switch (code) {
    case playlistsMode:
        page = ensureModePage(playlistsMode);
        break;
    case settingsMode:
        if (m_selectionCenter->isMediaSelected())
            m_selectionCenter->clearSelection();
        page = ensureModePage(settingsMode);
        break;
    case libraryMode:
        page = ensureModePage(libraryMode);
        if (activateStatus() == 0 && libraryShowsBrowsePage()) {
            PCMusicLibraryViewController* browse = m_libraryViewController->songsLibraryViewController();
            browse->removeDetailViewContrller();
            PCMediaViewController* browseView = libraryBrowseView();
            browse->setActiveViewController(browseView);
            // Shown again when the library page comes back.
            musicHideView(browseView);
        }
        break;
    default:
        return;
    }
    showViewController(page, m_activeViewController);
}

void PCMusicViewController::showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    if (!shown || shown == m_activeViewController)
        return;
    if (hidden) {
        musicHideView(hidden);
        if (hidden == m_playlistsViewController.get())
            hidden->deactivate();
        if (!m_lastSelectGroupArray.isEmpty() && activateStatus() == 1
            && m_lastSelectGroupArray.last() == m_lastSelectedMusicType)
            m_lastSelectGroupArray.removeLast();
    }
    if (shown == m_libraryViewController.get()) {
        m_lastSelectedMusicType = libraryMode;
        rePotisionBtn(1);
    } else if (shown == m_playlistsViewController.get()) {
        m_lastSelectedMusicType = playlistsMode;
        rePotisionBtn(2);
        setChecksShown(false);
    } else if (shown == m_settingViewController.get()) {
        m_lastSelectedMusicType = settingsMode;
        musicHideView(m_playlistsViewController.get());
    }
    const bool sheetOverBrowse =
        m_libraryViewController && m_libraryViewController->songsSheetViewController()
        && shown == static_cast<PCMediaViewController*>(m_libraryViewController->songsSheetViewController())
        && hidden == static_cast<PCMediaViewController*>(m_libraryViewController->songsLibraryViewController());
    if (sheetOverBrowse)
        m_libraryViewController->setActiveViewController(shown);
    else
        m_activeViewController = shown;
    const QPointer<PCMediaViewController> shownPage(shown);
    const QPointer<PCMediaViewController> hiddenPage(hidden);
    OBLPresenter::shared()->performAfterDelay(
        musicSecondHalfDelay, [this, shownPage, hiddenPage] { showViewController({shownPage, hiddenPage}); }, this);
}

void PCMusicViewController::showViewController(const QList<QPointer<PCMediaViewController>>& pages)
{
    if (pages.size() < 2 || !pages.at(0))
        return;
    PCMediaViewController* shown = pages.at(0);
    PCMediaViewController* hidden = pages.at(1);
    const int status = activateStatus();
    qint64 notedOrder = 0;
    if (status == 1 && m_libraryViewController && m_libraryViewController->songsLibraryViewController()
        && m_libraryViewController->songsLibraryViewController()->songsVisualViewController())
        notedOrder = m_libraryViewController->songsLibraryViewController()->songsVisualViewController()->orderType();
    if (status == 0)
        shown->cancelSearch();
    shown->setActivateStatus(status);
    // The playlists page too: it was hidden when it was left, and nothing
    // else shows it again on a Back step.
    musicShowView(shown);
    shown->activate();
    if (status == 1) {
        if (shown == m_libraryViewController.get() && libraryShowsBrowsePage()) {
            PCMusicLibraryViewController* browse = m_libraryViewController->songsLibraryViewController();
            if (browse->songsVisualViewController()
                && browse->activeViewController() == static_cast<PCMediaViewController*>(browse->songsVisualViewController()))
                browse->orderSongAction(notedOrder);
        }
        if (shown == m_playlistsViewController.get()) {
            musicHideView(m_libraryViewController.get());
            setAddAndNew(false, true);
        }
    }
    updateToolbar();
    if (status == 0)
        registerShowBackStep(shown, hidden);
    QList<PCMediaViewController*> others;
    if (shown == m_libraryViewController.get())
        others = {m_playlistsViewController.get(), m_settingViewController.get()};
    else if (shown == m_playlistsViewController.get())
        others = {m_libraryViewController.get(), m_settingViewController.get()};
    else if (shown == m_settingViewController.get())
        others = {m_playlistsViewController.get(), m_libraryViewController.get()};
    for (PCMediaViewController* page : others)
        musicHideView(page);
}

void PCMusicViewController::registerShowBackStep(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    const QPointer<PCMediaViewController> shownPage(shown);
    const QPointer<PCMediaViewController> hiddenPage(hidden);
    musicNavigation()->registerUndo(
        this, [this, shownPage, hiddenPage] { showViewController(hiddenPage.data(), shownPage.data()); });
}

void PCMusicViewController::updateToolbar()
{
    ensureHeader();
    m_libraryButn->setState(0);
    m_playlistButn->setState(0);
    m_settingButn->setState(0);
    PCMediaViewController* active = m_activeViewController;
    if (!active)
        return;
    if (active == m_libraryViewController.get())
        m_libraryButn->setState(1);
    else if (active == m_playlistsViewController.get())
        m_playlistButn->setState(1);
    else if (active == m_settingViewController.get())
        m_settingButn->setState(1);
}

void PCMusicViewController::list(const QVariant&)
{
    ensureHeader();
    m_listChckState = 1;
    chooseList(true);
    if (m_libraryViewController)
        m_libraryViewController->swithDisplayMode(PCMusicLibraryDisplayViewController::sheetMode);
    musicNavigation()->registerUndo(this, [this] { gridAndListUndo(0); });
}

void PCMusicViewController::grid(const QVariant&)
{
    ensureHeader();
    m_listChckState = 0;
    chooseList(false);
    if (m_libraryViewController)
        m_libraryViewController->swithDisplayMode(PCMusicLibraryDisplayViewController::tileMode);
    musicNavigation()->registerUndo(this, [this] { gridAndListUndo(1); });
}

void PCMusicViewController::gridAndListUndo(qint64 value)
{
    m_listChckState = value;
    if (value == 1)
        chooseList(true);
    else if (value == 0)
        chooseList(false);
}

bool PCMusicViewController::search(const QString& text)
{
    if (m_activeViewController && !text.isEmpty()) {
        OBLPresenter::shared()->performAfterDelay(
            musicMagnifierDelay,
            [this, text] { PCPageHeader::searchActive(m_activeViewController, text); },
            this);
    }
    return true;
}

void PCMusicViewController::processSearch(const QString& text)
{
    PCPageHeader::searchActive(m_activeViewController, text);
}

bool PCMusicViewController::control(const QString& command)
{
    if (command != QLatin1String("cancelOperation:"))
        return false;
    if (m_searchField && !m_searchField->text().isEmpty()) {
        if (PCMediaViewController* active = m_activeViewController)
            active->cancelSearch();
        m_searchField->clear();
    }
    return true;
}

void PCMusicViewController::clearSearch()
{
    if (m_searchField)
        m_searchField->clear();
}

void PCMusicViewController::reloadSearchFiledValue(const QVariant& object)
{
    if (object.isValid() && !object.isNull() && m_searchField)
        m_searchField->setText(object.toString());
}

void PCMusicViewController::playMedia()
{
    if (m_activeViewController)
        m_activeViewController->playMedia();
}

bool PCMusicViewController::acceptDrop()
{
    return m_activeViewController ? m_activeViewController->acceptDrop() : false;
}

void PCMusicViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                        const QVariantList& updated)
{
    PCMediaViewController* active = m_activeViewController;
    if (active && (active == m_libraryViewController.get() || active == m_playlistsViewController.get()))
        active->updateMedia(added, removed, updated);
}

void PCMusicViewController::updateMapStatus(const QVariant& status)
{
    PCMediaViewController* active = m_activeViewController;
    if (active && (active == m_libraryViewController.get() || active == m_playlistsViewController.get()))
        active->updateMapStatus(status);
}

void PCMusicViewController::updateWholeMapStatus()
{
    PCMediaViewController* active = m_activeViewController;
    if (active && (active == m_libraryViewController.get() || active == m_playlistsViewController.get()))
        active->updateWholeMapStatus();
}

void PCMusicViewController::addMediaToPlaylist(const QString& playlistID)
{
    if (m_playlistsViewController && m_activeViewController == m_playlistsViewController.get())
        m_playlistsViewController->addMediaToPlaylist(playlistID);
}

void PCMusicViewController::enableAssociatedWithSync()
{
    if (m_settingViewController)
        m_settingViewController->enableAssociatedWithSync();
}

void PCMusicViewController::disableAssociatedWithSync()
{
    if (m_settingViewController)
        m_settingViewController->disableAssociatedWithSync();
}

bool PCMusicViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape)
            return control(QStringLiteral("cancelOperation:"));
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return control(QStringLiteral("insertNewline:"));
    }
    if (watched == m_musicView && event->type() == QEvent::Resize) {
        for (QWidget* child : m_musicView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(m_musicView->rect());
    }
    return PCMediaViewController::eventFilter(watched, event);
}
