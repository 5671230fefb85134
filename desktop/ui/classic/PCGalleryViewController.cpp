// The gallery page's modes: making the mode pages, the two-half switch
// with its Back steps, activation, search and forwarding.
#include "PCGalleryViewController.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCCheckBox.h"
#include "PCContentsViewController.h"
#include "PCGalleryAlbumGroupViewController.h"
#include "PCGalleryAlbumViewController.h"
#include "PCGallerySettingsViewController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCGroupContent.h"
#include "PCGalleryGroupViewController.h"
#include "PCGalleryListViewController.h"
#include "PCGalleryPhotoController.h"
#include "PCGroupViewController.h"
#include "PCLogControl.h"
#include "PCMediaSelectionCenter.h"
#include "PCMediaTaskQueue.h"
#include "PCMediaToolbarViewController.h"
#include "PCNavigationCenter.h"
#include "PCPageHeader.h"
#include "PCSearchField.h"
#include "PCTitleButton.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>


namespace {

constexpr std::chrono::milliseconds secondHalfDelay(10);
constexpr std::chrono::milliseconds magnifierDelay(100);

std::shared_ptr<PCNavigationCenter> navigation()
{
    return PCNavigationCenter::sharedPCNavigationCenter();
}

void hideView(PCMediaViewController* page)
{
    if (page && page->isViewLoaded())
        page->view()->hide();
}

void showView(PCMediaViewController* page)
{
    if (page)
        page->view()->show();
}

bool isViewShown(const PCMediaViewController* page)
{
    return page && page->isViewLoaded() && !const_cast<PCMediaViewController*>(page)->view()->isHidden();
}

void postNamed(const char* name, const QString& object = {})
{
    const auto center = OBLNotificationCenter::defaultCenter();
    if (object.isEmpty())
        center->post(QString::fromLatin1(name));
    else
        center->post(OBLNotification::make(QString::fromLatin1(name), object));
}

PCGroupViewController* groupPageOf(PCMediaViewController* modePage)
{
    if (auto* time = qobject_cast<PCGalleryTimeViewController*>(modePage))
        return time->timeGroupViewController();
    if (auto* album = qobject_cast<PCGalleryAlbumViewController*>(modePage))
        return album->albumGroupViewController();
    return nullptr;
}

PCMediaViewController* currentSubPageOf(PCMediaViewController* modePage)
{
    if (auto* time = qobject_cast<PCGalleryTimeViewController*>(modePage))
        return time->activeViewController();
    if (auto* album = qobject_cast<PCGalleryAlbumViewController*>(modePage))
        return album->activeViewController();
    return nullptr;
}

PCMediaViewController* photoPageOf(PCMediaViewController* modePage)
{
    if (auto* time = qobject_cast<PCGalleryTimeViewController*>(modePage))
        return time->photoViewController();
    if (auto* album = qobject_cast<PCGalleryAlbumViewController*>(modePage))
        return album->photoViewController();
    return nullptr;
}

// The same operation on the album or the event page, whichever it is.
template<class Operation>
void onModePage(PCMediaViewController* modePage, Operation operation)
{
    if (auto* time = qobject_cast<PCGalleryTimeViewController*>(modePage))
        operation(*time);
    else if (auto* album = qobject_cast<PCGalleryAlbumViewController*>(modePage))
        operation(*album);
}

// A group view switcher shows its list display.
bool showsListDisplay(PCGroupViewController* groupPage)
{
    return groupPage && isViewShown(groupPage->listViewController().get());
}

bool isListDisplayCurrent(PCGroupViewController* groupPage)
{
    return groupPage && groupPage->listViewController()
           && groupPage->activeViewController() == groupPage->listViewController();
}

bool isContentsOrPhoto(PCMediaViewController* page)
{
    return qobject_cast<PCContentsViewController*>(page) || qobject_cast<PCGalleryPhotoController*>(page);
}

} // namespace

// The magnifier of the search field talks to the page through this: the
// page's own search() is the view controllers' search hook.
class PCGallerySearchFieldDelegate : public PCSearchFieldDelegate
{
public:
    explicit PCGallerySearchFieldDelegate(PCGalleryViewController& page) : m_page(&page) {}
    void search(const QString& text) override
    {
        if (m_page)
            m_page->search(text);
    }

private:
    QPointer<PCGalleryViewController> m_page;
};

namespace {

// The header background tells the page each time it is shown.
class BackgroundDelegate : public PCBackgroundViewDelegate
{
public:
    explicit BackgroundDelegate(PCGalleryViewController& page) : m_page(&page) {}
    void customSetHidden() override
    {
        if (m_page)
            m_page->customSetHidden();
    }

private:
    QPointer<PCGalleryViewController> m_page;
};

} // namespace

PCGalleryViewController::PCGalleryViewController()
    : m_selectionCenter(PCMediaSelectionCenter::sharedPCMediaSelectionCenter()),
      m_searchDelegate(std::make_unique<PCGallerySearchFieldDelegate>(*this)),
      m_backgroundDelegate(std::make_shared<BackgroundDelegate>(*this))
{
    observeNotifications();
}

PCGalleryViewController::~PCGalleryViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::as_const(m_observers))
        center->removeObserver(id);
    navigation()->removeAllActionsWithTarget(this);
    if (m_popupWindow) {
        m_popupWindow->setPopupWindowDelegate(nullptr);
        m_popupWindow->close();
    }
    if (m_searchField)
        m_searchField->setSearchDelegate(nullptr);
    if (m_groupView)
        m_groupView->setBackgroundDelegate(nullptr);
    if (m_albumViewController)
        m_albumViewController->setGalleryAlbumDelegate(nullptr);
    if (m_timeViewController)
        m_timeViewController->setGalleryTimeDelegate(nullptr);
    // The mode pages' views sit in this page's view: they go first, so the
    // view does not delete widgets the pages still own.
    for (PCMediaViewController* page : {static_cast<PCMediaViewController*>(m_albumViewController.get()),
                                        static_cast<PCMediaViewController*>(m_timeViewController.get()),
                                        static_cast<PCMediaViewController*>(m_settingViewController.get())})
        if (page) {
            page->setMediaViewDelegate(nullptr);
            if (page->isViewLoaded())
                page->releaseViewFromParent();
        }
}

template<class Page>
void PCGalleryViewController::adoptModePage(Page& page)
{
    ensureHeader();
    QWidget* pageView = page.view();
    pageView->setParent(m_galleryView);
    pageView->setGeometry(m_galleryView->rect());
    page.setMediaViewDelegate(this);
}

void PCGalleryViewController::setTimeViewController(std::shared_ptr<PCGalleryTimeViewController> page)
{
    m_timeViewController = std::move(page);
    if (m_timeViewController) {
        adoptModePage(*m_timeViewController);
        m_timeViewController->setGalleryTimeDelegate(this);
    }
}

void PCGalleryViewController::setAlbumViewController(std::shared_ptr<PCGalleryAlbumViewController> page)
{
    m_albumViewController = std::move(page);
    if (m_albumViewController) {
        adoptModePage(*m_albumViewController);
        m_albumViewController->setGalleryAlbumDelegate(this);
    }
}

void PCGalleryViewController::setSettingViewController(std::shared_ptr<PCGallerySettingsViewController> page)
{
    m_settingViewController = std::move(page);
    if (m_settingViewController)
        adoptModePage(*m_settingViewController);
}

void PCGalleryViewController::setToolbarViewController(std::shared_ptr<PCMediaToolbarViewController> toolbar)
{
    m_toolbarViewController = std::move(toolbar);
}

PCMediaViewController* PCGalleryViewController::modePageOfType(qint64 type) const
{
    switch (type) {
    case albumsType:
        return m_albumViewController.get();
    case eventsType:
        return m_timeViewController.get();
    case settingsType:
        return m_settingViewController.get();
    default:
        return nullptr;
    }
}

PCMediaViewController* PCGalleryViewController::ensureModePage(qint64 type, bool startHidden)
{
    if (!modePageOfType(type)) {
        if (type == albumsType)
            setAlbumViewController(OBLViewController::make<PCGalleryAlbumViewController>());
        else if (type == eventsType)
            setTimeViewController(OBLViewController::make<PCGalleryTimeViewController>());
        else if (type == settingsType)
            setSettingViewController(OBLViewController::make<PCGallerySettingsViewController>());
        else
            return nullptr;
        if (startHidden)
            hideView(modePageOfType(type));
    }
    return modePageOfType(type);
}

void PCGalleryViewController::activate()
{
    PCMediaViewController::activate();
    ensureHeader();
    if (!m_wasActivated) {
        // The first activation always opens the events, whatever was chosen
        // before.
        m_wasActivated = true;
        showSearchField(true);
        m_searchField->clear();
        PCMediaViewController* time = ensureModePage(eventsType, false);
        showView(time);
        m_activeViewController = time;
        time->setActivateStatus(activateStatus());
        time->activate();
        m_lastSelectedGalleryType = eventsType;
        grid_list(1);
        return;
    }

    PCMediaViewController* active = m_activeViewController;
    if (!active)
        return;
    if (active == m_settingViewController.get()) {
        showView(active);
        return;
    }
    const bool isAlbum = active == m_albumViewController.get();
    if (!isAlbum && active != m_timeViewController.get())
        return;

    onModePage(active, [](auto& modePage) { modePage.reloadContentsAfterDirty(); });
    showView(active);
    PCMediaViewController* sub = currentSubPageOf(active);
    PCGroupViewController* groupPage = groupPageOf(active);
    PCMediaViewController* video = isAlbum ? nullptr : m_timeViewController->videoViewController();
    if (sub && sub == video) {
        hideView(video);
        // Back passes over a video page: one step further.
        if (activateStatus() == 1)
            OBLPresenter::shared()->performAfterDelay(secondHalfDelay, [this] { undoDelay(); }, this);
    } else {
        if (groupPage && sub != groupPage)
            hideView(groupPage);
        showView(sub);
    }
    const int quova = isAlbum ? m_isAlbumQuova : m_isTimeQuova;
    if (qobject_cast<PCGalleryPhotoController*>(sub) && quova == 1)
        postNamed(PC_NOTIFICATION_SHOWQUOVA,
                  QString::fromLatin1(isAlbum ? "PCGalleryAlbumViewController" : "PCGalleryTimeViewController"));
    if (sub)
        sub->cancelSearch();
    grid_list(showsListDisplay(groupPage) ? 2 : 1);
}

void PCGalleryViewController::switchGroup(qint64 type)
{
    m_lastSelectedGalleryType = type;
    setActivateStatus(0);
    PCMediaViewController* page = nullptr;
    if (type == settingsType) {
        if (m_selectionCenter->isMediaSelected())
            m_selectionCenter->clearSelection();
        page = ensureModePage(settingsType, true);
    } else if (type == eventsType || type == albumsType) {
        page = ensureModePage(type, true);
    }
    if (page)
        showViewController(page, m_activeViewController);
    shouldResetMonitor();
}

void PCGalleryViewController::showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    if (shown && shown == m_activeViewController)
        return;
    if (hidden) {
        if (hidden == m_albumViewController.get())
            hidden->deactivate();
        const bool modePage = hidden == m_albumViewController.get() || hidden == m_timeViewController.get();
        if (PCMediaViewController* photo = modePage ? photoPageOf(hidden) : nullptr) {
            postNamed(PC_NOTIFICATION_QUOVA_BUTTON);
            hideView(photo);
        }
        hideView(hidden);
        hidden->stopPlayMedia();
        if (m_toolbarViewController)
            m_toolbarViewController->exitVideoMode();
    }
    const QPointer<PCMediaViewController> hiddenPage(hidden);
    if (shown) {
        m_activeViewController = shown;
        const QPointer<PCMediaViewController> shownPage(shown);
        OBLPresenter::shared()->performAfterDelay(
            secondHalfDelay, [this, shownPage, hiddenPage] { showViewController({shownPage, hiddenPage}); }, this);
        return;
    }
    // A Back step that leads to no mode page.
    m_activeViewController = nullptr;
    updateToolbar();
    navigation()->registerUndo(this, [this, hiddenPage] { showViewController(hiddenPage.data(), nullptr); });
}

void PCGalleryViewController::showViewController(const QList<QPointer<PCMediaViewController>>& pages)
{
    if (pages.size() < 2 || !pages.at(0))
        return;
    PCMediaViewController* shown = pages.at(0);
    const QPointer<PCMediaViewController> hidden = pages.at(1);
    const auto tasks = PCMediaTaskQueue::sharedPCMediaTaskQueue();
    tasks->interruptAllTasks(true);
    PCLogControl::outputLog("PCGalleryViewController showViewController");

    shown->setActivateStatus(activateStatus());
    shown->activate();
    showView(shown);
    PCMediaViewController* album = m_albumViewController.get();
    PCMediaViewController* time = m_timeViewController.get();
    PCMediaViewController* settings = m_settingViewController.get();
    if (shown == album || shown == time) {
        showSearchField(true);
        if (shown->activateStatus() == 1 && m_toolbarViewController)
            m_toolbarViewController->exitVideoMode();
    }
    if (shown == album || shown == time) {
        showView(currentSubPageOf(shown));
        hideView(shown == album ? time : album);
        hideView(settings);
    } else if (shown == settings) {
        hideView(album);
        hideView(time);
    }
    m_activeViewController = shown;

    if (activateStatus() == 0) {
        if (shown == album) {
            showSearchField(true);
            setChecksAndNewAlbum(true, true);
        } else if (shown == time) {
            showSearchField(true);
            setChecksAndNewAlbum(true, false);
        } else if (shown == settings) {
            showSearchField(false);
            setChecksAndNewAlbum(false, false);
        }
    } else if (shown == album || shown == time) {
        PCGroupViewController* groupPage = groupPageOf(shown);
        if (groupPage && currentSubPageOf(shown) == groupPage && isListDisplayCurrent(groupPage))
            grid_list(2);
    }
    updateToolbar();
    if (activateStatus() == 0)
        registerShowBackStep(shown, hidden);
    PCLogControl::outputLog("PCGalleryViewController showViewController end");
    tasks->interruptAllTasks(false);
}

void PCGalleryViewController::registerShowBackStep(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    const QPointer<PCMediaViewController> shownPage(shown);
    const QPointer<PCMediaViewController> hiddenPage(hidden);
    navigation()->registerUndo(this,
                               [this, shownPage, hiddenPage] { showViewController(hiddenPage.data(), shownPage.data()); });
}

void PCGalleryViewController::galleryAlbumMode(const QVariant&)
{
    showSearchField(true);
    setActivateStatus(0);
    updateBackState(0);
    PCGalleryAlbumViewController* album = m_albumViewController.get();
    if (album && m_activeViewController == album) {
        if (m_isAlbumQuova == 1)
            postNamed(PC_NOTIFICATION_QUOVA_BUTTON);
        m_searchField->clear();
        album->cancelSearchDefault();
        PCMediaViewController* sub = album->activeViewController();
        if (isContentsOrPhoto(sub)) {
            const QPointer<PCGalleryAlbumViewController> albumPage(album);
            const QPointer<PCMediaViewController> subPage(sub);
            const QPointer<PCMediaViewController> groupPage(album->albumGroupViewController());
            // The step is the gallery page's: the album page drops its own
            // steps when it is restored, which comes next.
            navigation()->registerUndo(this, [albumPage, subPage, groupPage] {
                if (albumPage)
                    albumPage->showViewController(subPage.data(), groupPage.data());
            });
        }
        album->restore();
        album->updateAlbum();
        updateToolbar();
    } else {
        m_albumButn->setState(0);
        switchGroup(albumsType);
        m_albumButn->setState(1);
    }
    buttonLocation({}, 5);
}

void PCGalleryViewController::galleryEventMode(const QVariant&)
{
    showSearchField(true);
    setActivateStatus(0);
    updateBackState(0);
    PCGalleryTimeViewController* time = m_timeViewController.get();
    if (time && m_activeViewController == time) {
        if (m_isTimeQuova == 1)
            postNamed(PC_NOTIFICATION_QUOVA_BUTTON);
        m_searchField->clear();
        time->cancelSearchDefault();
        PCMediaViewController* sub = time->activeViewController();
        if (isContentsOrPhoto(sub)) {
            const QPointer<PCGalleryTimeViewController> timePage(time);
            const QPointer<PCMediaViewController> subPage(sub);
            const QPointer<PCMediaViewController> groupPage(time->timeGroupViewController());
            navigation()->registerUndo(this, [timePage, subPage, groupPage] {
                if (timePage)
                    timePage->showViewController(subPage.data(), groupPage.data());
            });
        }
        if (sub)
            sub->cancelSearch();
        time->restore();
        updateToolbar();
    } else {
        if (time) {
            time->setActiveViewController(time->timeGroupViewController());
            hideView(time->contentsViewController());
            hideView(time->photoViewController());
            hideView(time->videoViewController());
        }
        m_eventButn->setState(0);
        switchGroup(eventsType);
        m_eventButn->setState(1);
    }
    buttonLocation({}, 3);
}

void PCGalleryViewController::gallerySettingMode(const QVariant&)
{
    ensureHeader();
    showSearchField(false);
    setActivateStatus(0);
    updateBackState(0);
    if (m_settingViewController && m_activeViewController == m_settingViewController.get())
        updateToolbar();
    else
        switchGroup(settingsType);
}

void PCGalleryViewController::updateToolbar()
{
    ensureHeader();
    m_albumButn->setState(0);
    m_eventButn->setState(0);
    m_settingButn->setState(0);
    PCMediaViewController* active = m_activeViewController;
    if (!active)
        return;
    if (active == m_albumViewController.get())
        m_albumButn->setState(1);
    else if (active == m_timeViewController.get())
        m_eventButn->setState(1);
    else if (active == m_settingViewController.get())
        m_settingButn->setState(1);
}

void PCGalleryViewController::list(const QVariant&)
{
    grid_list(2);
    PCMediaViewController* active = m_activeViewController;
    if (!active)
        return;
    active->setActivateStatus(0);
    if (active == m_albumViewController.get() || active == m_timeViewController.get()) {
        active->cancelSearch();
        onModePage(active, [](auto& modePage) { modePage.setDisplayMode(0); });
    }
}

void PCGalleryViewController::grid(const QVariant&)
{
    grid_list(1);
    PCMediaViewController* active = m_activeViewController;
    if (!active)
        return;
    active->setActivateStatus(0);
    if (active == m_albumViewController.get() || active == m_timeViewController.get()) {
        active->cancelSearch();
        onModePage(active, [](auto& modePage) { modePage.setDisplayMode(1); });
    }
}

void PCGalleryViewController::slideshow(const QVariant&)
{
    PCMediaViewController* active = m_activeViewController;
    if (active && (active == m_albumViewController.get() || active == m_timeViewController.get()))
        onModePage(active, [](auto& modePage) { modePage.slideshow(); });
}

void PCGalleryViewController::grid_list(qint64 choice)
{
    PCLogControl::outputLog("grid_list:%d", int(choice));
    ensureHeader();
    if (choice == 2) {
        m_gridChck->setState(0);
        m_gridChck->setEnabled(true);
        m_listChck->setState(1);
        m_listChck->setEnabled(false);
    } else if (choice == 1) {
        m_gridChck->setState(1);
        m_gridChck->setEnabled(false);
        m_listChck->setState(0);
        m_listChck->setEnabled(true);
    }
}

void PCGalleryViewController::restoreView()
{
    for (PCMediaViewController* page : {static_cast<PCMediaViewController*>(m_albumViewController.get()),
                                        static_cast<PCMediaViewController*>(m_timeViewController.get()),
                                        static_cast<PCMediaViewController*>(m_settingViewController.get())})
        hideView(page);
    if (m_searchField)
        m_searchField->clear();
}

void PCGalleryViewController::updateBackState(int status)
{
    setActivateStatus(status);
    if (PCMediaViewController* active = m_activeViewController) {
        active->updateBackState(status);
        active->stopPlayMedia();
        if (m_toolbarViewController)
            m_toolbarViewController->exitVideoMode();
    }
    for (PCMediaViewController* modePage : {static_cast<PCMediaViewController*>(m_albumViewController.get()),
                                            static_cast<PCMediaViewController*>(m_timeViewController.get())}) {
        if (PCMediaViewController* sub = currentSubPageOf(modePage))
            sub->setActivateStatus(status);
        if (PCMediaViewController* photo = photoPageOf(modePage))
            photo->setActivateStatus(status);
    }
}

void PCGalleryViewController::customSetHidden()
{
    PCMediaViewController* album = m_albumViewController.get();
    PCMediaViewController* time = m_timeViewController.get();
    PCMediaViewController* active = m_activeViewController;
    if (active && active == time && isViewShown(album))
        PCLogControl::outputLog("OBL:Mess Up Appear!");
    if (active && active == album)
        hideView(time);
    else if (active && active == time)
        hideView(album);
}

void PCGalleryViewController::shouldResetMonitor()
{
    PCGalleryTimeViewController* time = m_timeViewController.get();
    if (!time || m_activeViewController == time)
        return;
    PCGalleryTimeGroupViewController* group = time->timeGroupViewController();
    if (!group || time->activeViewController() == group || group->monitorArr().size() != 1)
        return;
    PCLogControl::outputLog("PCGalleryViewController resumeMonitor when leave eventDetailView");
    group->shouldStartMonitor(true);
}

void PCGalleryViewController::undoDelay()
{
    // Never from inside a Back step that is running.
    const auto center = navigation();
    if (center->isUndoing()) {
        OBLPresenter::shared()->performAfterDelay(std::chrono::milliseconds(0), [this] { undoDelay(); }, this);
        return;
    }
    if (center->canUndo())
        center->undo();
}

void PCGalleryViewController::activateLastSelectedViewController()
{
    PCMediaViewController* page = ensureModePage(m_lastSelectedGalleryType, false);
    if (!page)
        return;
    showView(page);
    m_activeViewController = page;
    page->setActivateStatus(activateStatus());
}

void PCGalleryViewController::toolBarBackUndo(qint64 type)
{
    ensureHeader();
    if (type == albumsType) {
        showSearchField(true);
        setChecksAndNewAlbum(true, true);
    } else if (type == eventsType) {
        showSearchField(true);
        setChecksAndNewAlbum(true, false);
    } else if (type == settingsType) {
        showSearchField(false);
        setChecksAndNewAlbum(false, false);
    }
}

bool PCGalleryViewController::search(const QString& text)
{
    if (m_activeViewController && !text.isEmpty()) {
        OBLPresenter::shared()->performAfterDelay(
            magnifierDelay,
            [this, text] { PCPageHeader::searchActive(m_activeViewController, text); },
            this);
    }
    return true;
}

void PCGalleryViewController::processSearch(const QString& text)
{
    PCPageHeader::searchActive(m_activeViewController, text);
}

bool PCGalleryViewController::control(const QString& command)
{
    if (command != QLatin1String("cancelOperation:"))
        return false;
    if (PCMediaViewController* active = m_activeViewController)
        active->cancelSearch();
    if (m_searchField)
        m_searchField->clear();
    return true;
}

void PCGalleryViewController::reloadSearchFiledValue(const QVariant& object)
{
    if (object.isValid() && !object.isNull() && m_searchField)
        m_searchField->setText(object.toString());
}

bool PCGalleryViewController::acceptDrop()
{
    return m_activeViewController ? m_activeViewController->acceptDrop() : false;
}

void PCGalleryViewController::stopPlayMedia()
{
    if (m_activeViewController)
        m_activeViewController->stopPlayMedia();
}

void PCGalleryViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                          const QVariantList& updated)
{
    if (m_activeViewController)
        m_activeViewController->updateMedia(added, removed, updated);
}

void PCGalleryViewController::updateEventMedia(const QVariantList& added, const QVariantList& removed,
                                               const QVariantList& updated)
{
    if (m_activeViewController && m_activeViewController == m_timeViewController.get())
        m_activeViewController->updateEventMedia(added, removed, updated);
}

void PCGalleryViewController::updateMapStatus(const QVariant& status)
{
    if (m_activeViewController)
        m_activeViewController->updateMapStatus(status);
}

void PCGalleryViewController::updateWholeMapStatus()
{
    if (m_activeViewController)
        m_activeViewController->updateWholeMapStatus();
}

QString PCGalleryViewController::selectAlbumId() const
{
    PCGalleryAlbumViewController* album = m_albumViewController.get();
    if (!album || m_activeViewController != album)
        return {};
    PCMediaViewController* sub = album->activeViewController();
    if (!sub)
        return {};
    PCGroupViewController* groupPage = album->albumGroupViewController();
    if (groupPage && sub == groupPage) {
        PCMediaViewController* shownDisplay = groupPage->activeViewController().get();
        if (shownDisplay && shownDisplay == groupPage->tileViewController().get())
            return groupPage->tileViewController()->selectAlbumId();
        if (shownDisplay && shownDisplay == groupPage->listViewController().get())
            return groupPage->listViewController()->selectAlbumId().value_or(QString());
        return {};
    }
    if (auto* contents = qobject_cast<PCContentsViewController*>(sub); contents && sub == album->contentsViewController())
        if (const PCGroupContentPtr& group = contents->groupContent())
            return group->groupUUID();
    return {};
}

void PCGalleryViewController::showSearchField(bool shown)
{
    ensureHeader();
    m_searchField->setVisible(shown);
}

void PCGalleryViewController::setChecksAndNewAlbum(bool checks, bool newAlbum)
{
    m_listChck->setVisible(checks);
    m_gridChck->setVisible(checks);
    m_newAlbumButn->setVisible(newAlbum);
}

bool PCGalleryViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape)
            return control(QStringLiteral("cancelOperation:"));
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return control(QStringLiteral("insertNewline:"));
    }
    if (watched == m_galleryView && event->type() == QEvent::Resize) {
        for (QWidget* child : m_galleryView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(m_galleryView->rect());
    }
    if (watched == m_groupView && event->type() == QEvent::Resize)
        layoutHeader();
    return PCMediaViewController::eventFilter(watched, event);
}
