// The library's tile display: the songs view and the group list in the
// tile area, the detail pages over them, the browse-type history and the
// Back steps of every switch.
#include "PCMusicLibraryViewController.h"

#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "PCLogControl.h"
#include "PCMusicAlbumDetailViewController.h"
#include "PCMusicArtistDetailViewController.h"
#include "PCMusicGenreViewController.h"
#include "PCNavigationCenter.h"
#include "PCPopupMenuButton.h"

#include <QDateTime>
#include <QEvent>
#include <QWidget>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds browseSecondHalfDelay(10);
constexpr int browseMenuBarHeight = 36;

std::shared_ptr<PCNavigationCenter> browseNavigation()
{
    return PCNavigationCenter::sharedPCNavigationCenter();
}

QByteArray browseNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
}

void browseHideView(PCMediaViewController* page)
{
    if (page && page->isViewLoaded())
        page->view()->hide();
}

void browseShowView(PCMediaViewController* page)
{
    if (page)
        page->view()->show();
}

bool browseIsVisible(PCMediaViewController* page)
{
    return page && page->isViewLoaded() && !page->view()->isHidden();
}

bool browseIsGroupBrowseType(qint64 type)
{
    return type == PCMusicLibraryViewController::albumsType || type == PCMusicLibraryViewController::genresType
           || type == PCMusicLibraryViewController::artistsType;
}

} // namespace

PCMusicLibraryViewController::PCMusicLibraryViewController() = default;

PCMusicLibraryViewController::~PCMusicLibraryViewController()
{
    browseNavigation()->removeAllActionsWithTarget(this);
    if (m_songsVisualViewController)
        m_songsVisualViewController->setMusicSongsViewDelegate(nullptr);
    if (m_songsGroupViewController)
        m_songsGroupViewController->setGroupTileViewDelegate(nullptr);
    // The children's views sit in this page's view: they go first.
    for (PCMediaViewController* page :
         {static_cast<PCMediaViewController*>(m_songsVisualViewController.get()),
          static_cast<PCMediaViewController*>(m_songsGroupViewController.get()),
          static_cast<PCMediaViewController*>(m_albumDetailViewController.get()),
          static_cast<PCMediaViewController*>(m_artistDetailViewController.get()),
          static_cast<PCMediaViewController*>(m_genreGroupViewController.get())})
        if (page) {
            page->setMediaViewDelegate(nullptr);
            if (page->isViewLoaded())
                page->releaseViewFromParent();
        }
}

std::unique_ptr<QWidget> PCMusicLibraryViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(1000, 560);
    m_groupButn = new PCPopupMenuButton(view.get());
    m_orderButn = new PCPopupMenuButton(view.get());
    m_tileView = new QWidget(view.get());
    view->installEventFilter(this);
    return view;
}

bool PCMusicLibraryViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) {
        QWidget* page = view();
        const int width = page->width();
        m_groupButn->setGeometry(20, 6, 260, browseMenuBarHeight - 12);
        m_orderButn->setGeometry(width - 280, 6, 260, browseMenuBarHeight - 12);
        m_tileView->setGeometry(0, browseMenuBarHeight, width, std::max(0, page->height() - browseMenuBarHeight));
        for (QWidget* child : m_tileView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(m_tileView->rect());
        for (PCMediaViewController* detail : {static_cast<PCMediaViewController*>(m_albumDetailViewController.get()),
                                              static_cast<PCMediaViewController*>(m_artistDetailViewController.get()),
                                              static_cast<PCMediaViewController*>(m_genreGroupViewController.get())})
            if (detail && detail->isViewLoaded())
                detail->view()->setGeometry(page->rect());
    }
    return PCMediaViewController::eventFilter(watched, event);
}

void PCMusicLibraryViewController::ensureSongsView()
{
    if (m_songsVisualViewController)
        return;
    view();
    m_songsVisualViewController = OBLViewController::make<PCMusicSongsVisualViewController>();
    QWidget* songs = m_songsVisualViewController->view();
    songs->setParent(m_tileView);
    songs->setGeometry(m_tileView->rect());
    m_songsVisualViewController->setMediaViewDelegate(this);
    m_songsVisualViewController->setMusicSongsViewDelegate(this);
}

void PCMusicLibraryViewController::ensureGroupList()
{
    if (m_songsGroupViewController)
        return;
    view();
    m_songsGroupViewController = OBLViewController::make<PCGroupTileViewController>();
    QWidget* list = m_songsGroupViewController->view();
    list->setParent(m_tileView);
    list->setGeometry(m_tileView->rect());
    list->hide();
    m_songsGroupViewController->setMediaViewDelegate(this);
    m_songsGroupViewController->setGroupTileViewDelegate(this);
}

template<class Page>
void PCMusicLibraryViewController::adoptDetail(Page& page)
{
    QWidget* detail = page.view();
    detail->setParent(view());
    detail->setGeometry(view()->rect());
    detail->hide();
    page.setMediaViewDelegate(this);
}

PCMediaViewController* PCMusicLibraryViewController::browseView() const
{
    if (m_lastSelectedGroupType == songsType)
        return m_songsVisualViewController.get();
    return m_songsGroupViewController.get();
}

void PCMusicLibraryViewController::activate()
{
    PCMediaViewController::activate();
    view();
    m_hasHistory = true;
    PCLogControl::outputLog("LoadMusicLibrary:Begin:%s", browseNow().constData());

    if (m_songsVisualViewController) {
        if (activateStatus() == 0)
            pushHistory(m_lastSelectedGroupType);
        else if (!m_lastSelectGroupArray.isEmpty())
            m_lastSelectedGroupType = m_lastSelectGroupArray.takeLast();
        PCMediaViewController* active = m_activeViewController;
        PCMediaViewController* songs = m_songsVisualViewController.get();
        PCMediaViewController* groups = m_songsGroupViewController.get();
        if (active != songs)
            browseHideView(songs);
        if (active)
            active->setActivateStatus(activateStatus());
        const bool browsing = active && (active == groups || active == songs);
        if (browsing)
            musicGroupAction(m_lastSelectedGroupType);
        // The switch may have changed the child in front.
        active = m_activeViewController;
        if (active && (active == groups || active == songs))
            browseShowView(active);
        if (active)
            active->activate();
        return;
    }

    ensureSongsView();
    m_songsVisualViewController->setActivateStatus(activateStatus());
    if (m_groupType != 0 && m_groupType != songsType) {
        const qint64 before = m_groupType;
        browseNavigation()->registerUndo(this, [this, before] { groupTypeUndo(before); });
    }
    if (!m_lastSelectGroupArray.isEmpty()) {
        m_lastSelectedGroupType = m_lastSelectGroupArray.takeLast();
        m_groupType = m_lastSelectedGroupType;
    } else {
        m_lastSelectedGroupType = songsType;
        m_groupType = songsType;
        m_lastSelectedOrderType = sortByArtistAndAlbum;
    }
    removeGroupViewController();
    m_songsVisualViewController->activate();
    if (m_groupType == songsType)
        m_activeViewController = m_songsVisualViewController.get();
    else
        m_activeViewController = m_songsGroupViewController.get();
    browseShowView(m_activeViewController);
    updateUI();
    PCLogControl::outputLog("LoadMusicLibrary:End:%s", browseNow().constData());
    pushHistory(m_lastSelectedGroupType);
}

void PCMusicLibraryViewController::deactivate()
{
    PCMediaViewController::deactivate();
    if (activateStatus() == 1) {
        if (!m_lastSelectGroupArray.isEmpty()) {
            m_lastSelectGroupArray.removeLast();
            if (!m_lastSelectGroupArray.isEmpty())
                m_lastSelectedGroupType = m_lastSelectGroupArray.last();
        }
        return;
    }
    pushHistory(m_lastSelectedGroupType);
}

void PCMusicLibraryViewController::musicGroupAction(qint64 type)
{
    if (type == m_groupType)
        return;
    PCMediaViewController* detail = m_activeDetailViewController;
    PCMediaViewController* groups = m_songsGroupViewController.get();
    if (activateStatus() == 1 && detail && m_activeViewController != groups) {
        const bool genreAlbumOpen =
            detail == m_genreGroupViewController.get()
            && m_genreGroupViewController->activeViewController()
            && m_genreGroupViewController->activeViewController()
                   == m_genreGroupViewController->genreAlbumDetailViewController();
        if (detail == m_albumDetailViewController.get() || detail == m_artistDetailViewController.get()
            || genreAlbumOpen) {
            // Replayed over an open detail: the detail stays in front.
            m_groupType = type;
            return;
        }
    }
    const qint64 before = m_groupType;
    browseNavigation()->registerUndo(this, [this, before] { musicGroupAction(before); });
    m_groupType = type;
    m_lastSelectedGroupType = type;
    pushHistory(type);

    if (browseIsGroupBrowseType(type)) {
        if (m_songsGroupViewController)
            browseHideView(m_songsVisualViewController.get());
        else
            ensureGroupList();
        PCGroupTileViewController* list = m_songsGroupViewController.get();
        if (activateStatus() == 0)
            list->cancelSearch();
        list->tileArrayController()->setGroupType(type);
        list->setActivateStatus(activateStatus());
        list->activate();
        m_lastSelectedOrderType = sortByName;
        list->orderGroupList(sortByName);
        // The list reports its groups only when their number changes: two
        // albums and then two artists would leave "Albums" on the button.
        groupTileViewContentUpdated(list, list->tileArrayController()->arrangedObjects());
        m_activeViewController = list;
        removeDetailViewContrller();
        const QPointer<PCMediaViewController> shown(list);
        const QPointer<PCMediaViewController> hidden(m_songsVisualViewController.get());
        OBLMainThread::async([page = QPointer<PCMusicLibraryViewController>(this), shown, hidden] {
            if (page)
                page->ShowView(shown.data(), hidden.data());
        });
    } else if (type == songsType) {
        ensureSongsView();
        m_lastSelectedOrderType = sortByArtistAndAlbum;
        m_songsVisualViewController->setActivateStatus(activateStatus());
        m_songsVisualViewController->activate();
        m_activeViewController = m_songsVisualViewController.get();
        browseShowView(m_songsVisualViewController.get());
        removeGroupViewController();
    }
    updateMenuHighlight();
    updateOrderMenu();
}

void PCMusicLibraryViewController::groupTypeUndo(qint64 type)
{
    m_groupType = type;
    updateOrderMenu();
}

void PCMusicLibraryViewController::ShowView(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    browseHideView(hidden);
    // A later switch may have put another child in front meanwhile.
    if (shown && shown == m_activeViewController)
        browseShowView(shown);
}

void PCMusicLibraryViewController::groupTileViewExpand(PCGroupTileViewController*, const PCGroupContentPtr& group)
{
    if (!group)
        return;
    if (m_groupType == albumsType || m_groupType == artistsType) {
        PCMediaViewController* detail = nullptr;
        if (m_groupType == albumsType) {
            if (!m_albumDetailViewController) {
                m_albumDetailViewController = OBLViewController::make<PCMusicAlbumDetailViewController>();
                adoptDetail(*m_albumDetailViewController);
                m_albumDetailViewController->setGroupOrderType(sortByTrack);
            }
            m_albumDetailViewController->setGroupContent(group);
            m_albumDetailViewController->cancelSearch();
            m_albumDetailViewController->loadGroup();
            m_albumDetailViewController->orderGroup();
            detail = m_albumDetailViewController.get();
        } else {
            if (!m_artistDetailViewController) {
                m_artistDetailViewController = OBLViewController::make<PCMusicArtistDetailViewController>();
                adoptDetail(*m_artistDetailViewController);
            }
            m_artistDetailViewController->setGroupContent(group);
            m_artistDetailViewController->cancelSearch();
            m_artistDetailViewController->loadGroup();
            m_artistDetailViewController->orderGroup();
            detail = m_artistDetailViewController.get();
        }
        m_activeDetailViewController = detail;
        showViewController(detail, m_activeViewController);
        return;
    }
    if (m_groupType == genresType) {
        if (!m_genreGroupViewController) {
            m_genreGroupViewController = OBLViewController::make<PCMusicGenreViewController>();
            adoptDetail(*m_genreGroupViewController);
        }
        m_activeDetailViewController = m_genreGroupViewController.get();
        m_genreGroupViewController->setActiveViewController(m_genreGroupViewController->albumGroupViewController());
        m_genreGroupViewController->loadGroup(group);
        showViewController(m_genreGroupViewController.get(), m_activeViewController);
    }
}

void PCMusicLibraryViewController::showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    browseHideView(m_songsGroupViewController.get());
    // A detail covers the tiles: the songs view must not stay visible under
    // it (a Back step recorded from the songs names the group list as the
    // page to hide), or searches and plays would still go to the songs.
    if (shown && shown != m_songsVisualViewController.get())
        browseHideView(m_songsVisualViewController.get());
    if (shown && shown == m_activeViewController) {
        browseShowView(shown);
        return;
    }
    browseHideView(hidden);
    if (shown) {
        const QPointer<PCMediaViewController> page(shown);
        OBLPresenter::shared()->performAfterDelay(
            browseSecondHalfDelay,
            [this, page] {
                if (page)
                    showViewController(page.data());
            },
            this);
    }
    m_activeViewController = shown;
    const QPointer<PCMediaViewController> shownPage(shown);
    const QPointer<PCMediaViewController> hiddenPage(hidden);
    browseNavigation()->registerUndo(this,
                               [this, shownPage, hiddenPage] { showViewController(hiddenPage.data(), shownPage.data()); });
}

void PCMusicLibraryViewController::showViewController(PCMediaViewController* page)
{
    if (!page)
        return;
    page->setActivateStatus(activateStatus());
    page->activate();
    browseShowView(page);
    PCMusicGenreViewController* genre = m_genreGroupViewController.get();
    if (!genre || page != genre)
        return;
    PCMediaViewController* albums = genre->albumGroupViewController();
    PCMediaViewController* albumDetail = genre->genreAlbumDetailViewController();
    PCMediaViewController* inFront = genre->activeViewController();
    if (inFront && inFront == albumDetail) {
        browseHideView(albums);
        browseShowView(albumDetail);
    }
    if (inFront && inFront == albums) {
        browseShowView(albums);
        browseHideView(albumDetail);
        browseHideView(m_songsGroupViewController.get());
    }
}

void PCMusicLibraryViewController::restore()
{
    PCMediaViewController* detail = m_activeDetailViewController;
    if (!detail || detail != m_activeViewController)
        return;
    const QPointer<PCMediaViewController> detailPage(detail);
    const QPointer<PCMediaViewController> groupPage(m_songsGroupViewController.get());
    browseNavigation()->registerUndo(this,
                               [this, detailPage, groupPage] { showViewController(detailPage.data(), groupPage.data()); });
    musicGroupAction(songsType);
}

void PCMusicLibraryViewController::updateBackState(int status)
{
    setActivateStatus(status);
    if (PCMediaViewController* active = m_activeViewController)
        active->updateBackState(status);
    if (m_genreGroupViewController && m_genreGroupViewController.get() != m_activeViewController)
        m_genreGroupViewController->updateBackState(status);
}

void PCMusicLibraryViewController::removeDetailViewContrller()
{
    browseHideView(m_albumDetailViewController.get());
    browseHideView(m_artistDetailViewController.get());
    browseHideView(m_genreGroupViewController.get());
}

void PCMusicLibraryViewController::removeGroupViewController()
{
    browseHideView(m_songsGroupViewController.get());
    removeDetailViewContrller();
}

namespace {

// The first visible child in the order the search and play commands try.
template<class Page>
PCMediaViewController* browseFirstVisible(std::initializer_list<Page*> pages)
{
    for (Page* page : pages)
        if (browseIsVisible(page))
            return page;
    return nullptr;
}

} // namespace

void PCMusicLibraryViewController::searchMedia(const QString& text)
{
    if (PCMediaViewController* page = browseFirstVisible<PCMediaViewController>(
            {m_songsVisualViewController.get(), m_songsGroupViewController.get(), m_albumDetailViewController.get(),
             m_artistDetailViewController.get(), m_genreGroupViewController.get()}))
        page->searchMedia(text);
}

bool PCMusicLibraryViewController::cancelSearch()
{
    if (PCMediaViewController* page = browseFirstVisible<PCMediaViewController>(
            {m_songsVisualViewController.get(), m_songsGroupViewController.get(), m_albumDetailViewController.get(),
             m_artistDetailViewController.get(), m_genreGroupViewController.get()}))
        page->cancelSearch();
    return true;
}

void PCMusicLibraryViewController::playMedia()
{
    if (PCMediaViewController* page = browseFirstVisible<PCMediaViewController>(
            {m_songsVisualViewController.get(), m_songsGroupViewController.get(), m_albumDetailViewController.get(),
             m_artistDetailViewController.get(), m_genreGroupViewController.get()}))
        page->playMedia();
}

void PCMusicLibraryViewController::setFocus()
{
    if (PCMediaViewController* active = m_activeViewController)
        active->setFocus();
}

void PCMusicLibraryViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                               const QVariantList& updated)
{
    PCMediaViewController* active = m_activeViewController;
    PCMediaViewController* detail = m_activeDetailViewController;
    if (active && active != detail)
        active->updateMedia(added, removed, updated);
    if (browseIsVisible(detail))
        detail->updateMedia(added, removed, updated);
}

void PCMusicLibraryViewController::updateMapStatus(const QVariant& status)
{
    PCMediaViewController* active = m_activeViewController;
    PCMediaViewController* detail = m_activeDetailViewController;
    if (active && active != detail)
        active->updateMapStatus(status);
    if (browseIsVisible(detail))
        detail->updateMapStatus(status);
}

void PCMusicLibraryViewController::updateWholeMapStatus()
{
    PCMediaViewController* active = m_activeViewController;
    PCMediaViewController* detail = m_activeDetailViewController;
    if (active && active != detail)
        active->updateWholeMapStatus();
    if (browseIsVisible(detail))
        detail->updateWholeMapStatus();
}

void PCMusicLibraryViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerActivate(page);
}

void PCMusicLibraryViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerDeactivate(page);
}
