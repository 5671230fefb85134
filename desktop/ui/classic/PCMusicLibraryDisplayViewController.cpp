// The library mode's two displays and the empty-library placeholder.
#include "PCMusicLibraryDisplayViewController.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCCoreDataMgr.h"
#include "PCGroupTileViewController.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "PCMusicAlbumDetailViewController.h"
#include "PCMusicArtistDetailViewController.h"
#include "PCMusicGenreViewController.h"
#include "PCMusicLibraryViewController.h"
// The sheet's header reads its table through a guarded pointer: the
// table's class must be complete where it is used.
#include "PCHoverTableView.h"
#include "PCMusicSheetViewController.h"
#include "PCNavigationCenter.h"
#include "VLPredicate.h"

#include <QEvent>
#include <QWidget>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds displaySecondHalfDelay(10);
const QString displaySongClass = QStringLiteral("object.item.audioItem.musicTrack");

std::shared_ptr<PCNavigationCenter> displayNavigation()
{
    return PCNavigationCenter::sharedPCNavigationCenter();
}

void displayHideView(PCMediaViewController* page)
{
    if (page && page->isViewLoaded())
        page->view()->hide();
}

void displayShowView(PCMediaViewController* page)
{
    if (page)
        page->view()->show();
}

QString displayText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

PCMusicLibraryDisplayViewController::PCMusicLibraryDisplayViewController()
{
    const QPointer<PCMusicLibraryDisplayViewController> self(this);
    m_emptyObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICEMPTY),
        [self](const OBLNotification&) {
            if (self)
                self->updateMusicLibrary();
        },
        OBLNotificationCenter::Delivery::MainThread);
}

PCMusicLibraryDisplayViewController::~PCMusicLibraryDisplayViewController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_emptyObserver);
    displayNavigation()->removeAllActionsWithTarget(this);
    if (m_noMusicViewController)
        m_noMusicViewController->setImportDelegate(nullptr);
    for (PCMediaViewController* page : {static_cast<PCMediaViewController*>(m_songsLibraryViewController.get()),
                                        static_cast<PCMediaViewController*>(m_songsSheetViewController.get()),
                                        static_cast<PCMediaViewController*>(m_noMusicViewController.get())})
        if (page) {
            page->setMediaViewDelegate(nullptr);
            if (page->isViewLoaded())
                page->releaseViewFromParent();
        }
}

std::unique_ptr<QWidget> PCMusicLibraryDisplayViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(1000, 560);
    view->installEventFilter(this);
    return view;
}

bool PCMusicLibraryDisplayViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        for (QWidget* child : view()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(view()->rect());
    return PCMediaViewController::eventFilter(watched, event);
}

bool PCMusicLibraryDisplayViewController::placeholderActive() const
{
    return m_noMusicViewController && m_noMusicViewController->isActive();
}

void PCMusicLibraryDisplayViewController::adopt(PCMediaViewController& page)
{
    QWidget* pageView = page.view();
    pageView->setParent(view());
    pageView->setGeometry(view()->rect());
    // Under the placeholder while it covers the library.
    if (placeholderActive() && m_noMusicViewController->isViewLoaded()
        && m_noMusicViewController->view()->parentWidget() == view())
        pageView->stackUnder(m_noMusicViewController->view());
    page.setMediaViewDelegate(this);
}

void PCMusicLibraryDisplayViewController::ensureLibraryPage(bool startHidden)
{
    if (m_songsLibraryViewController)
        return;
    m_songsLibraryViewController = OBLViewController::make<PCMusicLibraryViewController>();
    adopt(*m_songsLibraryViewController);
    if (startHidden)
        m_songsLibraryViewController->view()->hide();
}

void PCMusicLibraryDisplayViewController::ensureSheet()
{
    if (m_songsSheetViewController)
        return;
    m_songsSheetViewController = OBLViewController::make<PCMusicSheetViewController>();
    adopt(*m_songsSheetViewController);
    m_songsSheetViewController->view()->hide();
}

void PCMusicLibraryDisplayViewController::activate()
{
    PCMediaViewController::activate();
    view();
    if (m_songsLibraryViewController) {
        activateLastSelectedViewController();
    } else {
        ensureLibraryPage(false);
        if (m_lastMusicLibraryViewSelectGroupType == sheetMode && m_songsSheetViewController)
            displayNavigation()->registerUndo(this, [this] { swithDisplayMode(sheetMode); });
        m_lastMusicLibraryViewSelectGroupType = tileMode;
        if (m_songsSheetViewController && m_activeViewController == m_songsSheetViewController.get())
            displayHideView(m_songsSheetViewController.get());
        m_activeViewController = m_songsLibraryViewController.get();
        m_songsLibraryViewController->setActivateStatus(activateStatus());
        m_songsLibraryViewController->activate();
        displayShowView(m_songsLibraryViewController.get());
    }
    setFocus();
    updateMusicLibrary();
}

void PCMusicLibraryDisplayViewController::activateLastSelectedViewController()
{
    PCMediaViewController* page = nullptr;
    if (m_lastMusicLibraryViewSelectGroupType == tileMode) {
        ensureLibraryPage(false);
        page = m_songsLibraryViewController.get();
    } else if (m_lastMusicLibraryViewSelectGroupType == sheetMode) {
        ensureSheet();
        page = m_songsSheetViewController.get();
    } else {
        return;
    }
    m_activeViewController = page;
    page->setActivateStatus(activateStatus());
    page->activate();
    displayShowView(page);
}

void PCMusicLibraryDisplayViewController::deactivate()
{
    if (m_songsLibraryViewController)
        m_songsLibraryViewController->deactivate();
    PCMediaViewController::deactivate();
}

void PCMusicLibraryDisplayViewController::swithDisplayMode(qint64 mode)
{
    view();
    const qint64 before = m_lastMusicLibraryViewSelectGroupType;
    displayNavigation()->registerUndo(this, [this, before] { swithDisplayMode(before); });
    setActivateStatus(0);
    m_lastMusicLibraryViewSelectGroupType = mode;
    if (mode == tileMode) {
        displayHideView(m_songsSheetViewController.get());
        displayShowView(m_songsLibraryViewController.get());
        if (m_songsSheetViewController)
            m_songsSheetViewController->setActivateStatus(0);
        // The page in front goes, unless it is the one asked for.
        if (!m_songsLibraryViewController || m_activeViewController != m_songsLibraryViewController.get())
            displayHideView(m_activeViewController);
        ensureLibraryPage(true);
        PCMusicLibraryViewController* library = m_songsLibraryViewController.get();
        library->removeDetailViewContrller();
        if (library->lastSelectedGroupType() == PCMusicLibraryViewController::songsType)
            displayShowView(library->songsVisualViewController());
        else
            displayShowView(library->songsGroupViewController());
        showViewController(library, m_activeViewController);
    } else if (mode == sheetMode) {
        displayHideView(m_songsLibraryViewController.get());
        displayShowView(m_songsSheetViewController.get());
        if (!m_songsSheetViewController || m_activeViewController != m_songsSheetViewController.get())
            displayHideView(m_activeViewController);
        ensureSheet();
        showViewController(m_songsSheetViewController.get(), m_activeViewController);
    }
}

void PCMusicLibraryDisplayViewController::showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    if (!shown || shown == m_activeViewController)
        return;
    displayHideView(hidden);
    if (m_songsLibraryViewController && hidden
        && hidden == static_cast<PCMediaViewController*>(m_songsLibraryViewController->songsVisualViewController()))
        m_songsLibraryViewController->deactivate();
    m_activeViewController = shown;
    if (shown != m_songsSheetViewController.get())
        shown->setActivateStatus(activateStatus());
    const QPointer<PCMediaViewController> page(shown);
    OBLPresenter::shared()->performAfterDelay(
        displaySecondHalfDelay,
        [this, page] {
            if (page)
                showViewController(page.data());
        },
        this);
    const QPointer<PCMediaViewController> shownPage(shown);
    const QPointer<PCMediaViewController> hiddenPage(hidden);
    displayNavigation()->registerUndo(this,
                               [this, shownPage, hiddenPage] { showViewController(hiddenPage.data(), shownPage.data()); });
}

void PCMusicLibraryDisplayViewController::showViewController(PCMediaViewController* page)
{
    if (!page)
        return;
    m_activeViewController = page;
    displayShowView(page);
    page->activate();
    PCMusicLibraryViewController* library = m_songsLibraryViewController.get();
    if (library && page == static_cast<PCMediaViewController*>(library->songsGroupViewController()))
        library->songsGroupViewController()->reloadGroupList(library->lastSelectedGroupType());
    if (library && page == library) {
        // The remembered order again: the list the page shows may have been
        // re-sorted while it was away.
        const qint64 order = library->lastSelectedOrderType();
        PCMediaViewController* inFront = library->activeViewController();
        if (inFront && inFront == static_cast<PCMediaViewController*>(library->songsVisualViewController())) {
            library->orderSongAction(order);
        } else if (inFront && inFront == static_cast<PCMediaViewController*>(library->songsGroupViewController())) {
            switch (library->lastSelectedGroupType()) {
            case PCMusicLibraryViewController::albumsType:
                library->orderAlbumAction(order);
                break;
            case PCMusicLibraryViewController::artistsType:
                library->orderArtistAction(order);
                break;
            case PCMusicLibraryViewController::genresType:
                library->orderGenreAction(order);
                break;
            default:
                break;
            }
        }
    }
    if (auto* genre = qobject_cast<PCMusicGenreViewController*>(page)) {
        displayShowView(genre->activeViewController());
        if (genre->activeViewController() && genre->activeViewController() == genre->albumGroupViewController())
            displayHideView(genre->genreAlbumDetailViewController());
        else
            displayHideView(genre->albumGroupViewController());
    }
    if (page == m_noMusicViewController.get()) {
        displayHideView(m_songsSheetViewController.get());
        displayHideView(m_songsLibraryViewController.get());
    } else if (page == m_songsLibraryViewController.get()) {
        displayHideView(m_songsSheetViewController.get());
        displayHideView(m_noMusicViewController.get());
    } else if (page == m_songsSheetViewController.get()) {
        displayHideView(m_songsLibraryViewController.get());
        displayHideView(m_noMusicViewController.get());
    }
    updateMusicLibrary();
}

void PCMusicLibraryDisplayViewController::updateMusicLibrary()
{
    if (!m_noMusicViewController) {
        m_noMusicViewController = OBLViewController::make<PCMediaEmptyLibraryViewController>();
        m_noMusicViewController->setShowEmptyWizard(true);
        m_noMusicViewController->setEmptyDescriptor(displayText("NoData_MusicLibrary"));
        m_noMusicViewController->setEmptyTotor(displayText("IMPORTSETTING_MUSIC"));
        m_noMusicViewController->setEmptyWizard(displayText("ADDMUSICBTNTEXT"));
        m_noMusicViewController->setImportDelegate(this);
    }
    const VLPredicate songs =
        PCCoreDataMgr::getMediaFileCoumpoundPredicate(VLPredicate::equal(QStringLiteral("mediaClass"), displaySongClass));
    const bool hasSongs = PCCoreDataMgr::sharedPCCoreDataMgr()->countForPredicate(songs) > 0;
    if (hasSongs) {
        if (m_noMusicViewController->isViewLoaded())
            m_noMusicViewController->releaseViewFromParent();
        if (m_noMusicViewController->isActive())
            m_noMusicViewController->deactivate();
        if (m_hiddenUnderPlaceholder) {
            m_hiddenUnderPlaceholder = false;
            displayShowView(m_activeViewController);
        }
        return;
    }
    // The placeholder is see-through: the page under it goes while it
    // covers the library.
    if (m_activeViewController && m_activeViewController->isViewLoaded()
        && !m_activeViewController->view()->isHidden()) {
        m_activeViewController->view()->hide();
        m_hiddenUnderPlaceholder = true;
    }
    QWidget* placeholder = m_noMusicViewController->view();
    placeholder->setParent(view());
    placeholder->setGeometry(view()->rect());
    placeholder->raise();
    placeholder->show();
    m_noMusicViewController->setMediaViewDelegate(this);
    m_noMusicViewController->activate();
}

void PCMusicLibraryDisplayViewController::importSetting()
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATIONENTERMUSICSETTINGS));
}

void PCMusicLibraryDisplayViewController::restore()
{
    PCMediaViewController* active = m_activeViewController;
    if (!active)
        return;
    if (active == m_songsSheetViewController.get()) {
        deactivate();
        active->setActivateStatus(activateStatus());
        activate();
        const QPointer<PCMediaViewController> sheet(active);
        const QPointer<PCMediaViewController> inFront(m_activeViewController.data());
        displayNavigation()->registerUndo(this, [this, sheet, inFront] { showViewController(sheet.data(), inFront.data()); });
    } else if (active == m_songsLibraryViewController.get()) {
        m_songsLibraryViewController->restore();
    }
}

void PCMusicLibraryDisplayViewController::updateBackState(int status)
{
    setActivateStatus(status);
    if (m_songsLibraryViewController)
        m_songsLibraryViewController->updateBackState(status);
    if (m_songsSheetViewController)
        m_songsSheetViewController->updateBackState(status);
}

void PCMusicLibraryDisplayViewController::searchMedia(const QString& text)
{
    if (m_activeViewController)
        m_activeViewController->searchMedia(text);
}

bool PCMusicLibraryDisplayViewController::cancelSearch()
{
    if (m_activeViewController)
        m_activeViewController->cancelSearch();
    return true;
}

void PCMusicLibraryDisplayViewController::setFocus()
{
    if (m_activeViewController)
        m_activeViewController->setFocus();
}

void PCMusicLibraryDisplayViewController::playMedia()
{
    if (m_activeViewController)
        m_activeViewController->playMedia();
}

void PCMusicLibraryDisplayViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                                      const QVariantList& updated)
{
    if (m_activeViewController)
        m_activeViewController->updateMedia(added, removed, updated);
    updateMusicLibrary();
}

void PCMusicLibraryDisplayViewController::updateMapStatus(const QVariant& status)
{
    if (m_activeViewController)
        m_activeViewController->updateMapStatus(status);
}

void PCMusicLibraryDisplayViewController::updateWholeMapStatus()
{
    if (m_activeViewController)
        m_activeViewController->updateWholeMapStatus();
}

void PCMusicLibraryDisplayViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerActivate(page);
}

void PCMusicLibraryDisplayViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerDeactivate(page);
}
