#include "PCGalleryTimeViewController.h"

#include "HubrixNotifications.h"
#include "OBLEventMaker.h"
#include "OBLEventManager.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCContentsArray.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryChildPages.h"
#include "PCGroupArrayController.h"
#include "PCGroupContainerView.h"
#include "PCGroupListViewController.h"
#include "PCGalleryGroupViewController.h"
#include "PCGalleryListViewController.h"
#include "PCGroupTileViewController.h"
#include "PCLogControl.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "PCMediaFile.h"
#include "PCNavigationCenter.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"

#include <QWidget>

#include <chrono>
#include <limits>

namespace pages = PCGalleryChildPages;

PCGalleryTimeViewController::PCGalleryTimeViewController()
{
    m_observers << OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_GALLERYDIRTY),
        [this](const OBLNotification& notification) { setDirty(notification); },
        OBLNotificationCenter::Delivery::MainThread);
}

PCGalleryTimeViewController::~PCGalleryTimeViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        center->removeObserver(id);
    pages::backStack()->removeAllActionsWithTarget(this);
    m_activeViewController = nullptr;
}

std::unique_ptr<QWidget> PCGalleryTimeViewController::loadView()
{
    auto page = std::make_unique<pages::PageView>([this] {
        if (!isViewLoaded())
            return;
        const QRect bounds(QPoint(0, 0), view()->size());
        for (PCMediaViewController* child :
             {static_cast<PCMediaViewController*>(m_timeGroupViewController.get()), m_contentsViewController.get(),
              m_photoViewController.get(), static_cast<PCMediaViewController*>(m_noGalleryViewController.get())})
            if (child && child->isViewLoaded())
                child->view()->setGeometry(bounds);
    });
    page->setObjectName(QStringLiteral("PCGalleryTimeViewController"));
    page->resize(800, 500);
    return page;
}

// ---- page life ----

void PCGalleryTimeViewController::activate()
{
    // Stray views of the page's own (none of the children's) stay hidden.
    const QList<PCMediaViewController*> children = {m_timeGroupViewController.get(), m_contentsViewController.get(),
                                                    m_photoViewController.get(), m_videoViewController.get(),
                                                    m_noGalleryViewController.get()};
    for (QObject* object : view()->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || (qstrcmp(widget->metaObject()->className(), "QWidget") != 0
                        && !qobject_cast<PCGroupContainerView*>(widget)))
            continue;
        const bool isChild = std::any_of(children.begin(), children.end(), [widget](PCMediaViewController* child) {
            return child && child->isViewLoaded() && child->view() == widget;
        });
        if (!isChild)
            widget->hide();
    }

    const int status = activateStatus();
    PCGalleryTimeGroupViewController* groups = m_timeGroupViewController.get();
    if ((groups && m_activeViewController == groups) || status == 0) {
        if (groups)
            groups->cancelSearch();
        PCMediaViewController::activate();
    }

    if (groups) {
        if (status == 0) {
            m_activeViewController = groups;
            pages::hideView(m_contentsViewController.get());
            pages::hideView(m_photoViewController.get());
            pages::hideView(m_videoViewController.get());
        }
        PCContentsViewController* contentsPage = contents();
        PCGalleryPhotoController* photoPage = photo();
        if (contentsPage && photoPage && m_activeViewController == photoPage && photoPage->contentType() == 1) {
            contentsPage->loadGroupContents();
            photoPage->setGroupContent(contentsPage->groupContent());
            photoPage->updateContents(contentsPage->contentsArray());
        }
        if (m_activeViewController)
            m_activeViewController->activate();
        if (PCGroupTileViewController* tiles = groups->tileViewController().get())
            tiles->reloadGroupList(tiles->groupType());
        updateGalleryLibrary();
        pages::hideView(m_videoViewController.get());
        if (m_videoViewController && m_activeViewController == m_videoViewController.get())
            backOnceLater();
        if (m_activeViewController != groups)
            pages::hideView(groups);
        if (m_activeViewController != m_contentsViewController.get())
            pages::hideView(m_contentsViewController.get());
        // The child now on show may have been hidden by an earlier switch.
        if (m_activeViewController && m_activeViewController != m_videoViewController.get()
            && !(m_activeViewController == groups && groups->isEmpty()))
            pages::showView(m_activeViewController);
        return;
    }

    auto page = OBLViewController::make<PCGalleryTimeGroupViewController>();
    page->setGroupDelegate(this);
    page->setMediaViewDelegate(this);
    QWidget* groupsView = page->view();
    groupsView->hide();
    groupsView->setParent(view());
    groupsView->setGeometry(QRect(QPoint(0, 0), view()->size()));
    m_timeGroupViewController = page;
    page->cancelSearch();
    page->reloadGroupView(PCGroupContent::TypeGalleryEvent);
    page->activate();
    if (m_activeViewController != page.get())
        pages::hideView(m_activeViewController);
    m_activeViewController = page.get();
    groupsView->show();
    updateGalleryLibrary();
}

void PCGalleryTimeViewController::dropChild(std::shared_ptr<PCMediaViewController>& child)
{
    if (!child)
        return;
    child->deactivate();
    child->releaseViewFromParent();
    child.reset();
}

void PCGalleryTimeViewController::deactivate()
{
    if (const std::shared_ptr<PCGalleryTimeGroupViewController> groups = std::move(m_timeGroupViewController)) {
        groups->deactivate();
        groups->releaseViewFromParent();
        // The event list goes with its pause: the folders may change again.
        if (!groups->monitorArr().isEmpty())
            groups->shouldStartMonitor(true);
    }
    dropChild(m_contentsViewController);
    dropChild(m_photoViewController);
    dropChild(m_videoViewController);
    m_activeViewController = nullptr;
    pages::backStack()->removeAllActionsWithTarget(this);
    PCMediaViewController::deactivate();
}

void PCGalleryTimeViewController::updateBackState(int state)
{
    setActivateStatus(state);
    if (m_activeViewController)
        m_activeViewController->updateBackState(state);
}

void PCGalleryTimeViewController::restore()
{
    pages::hideView(m_contentsViewController.get());
    pages::hideView(m_photoViewController.get());
    pages::hideView(m_videoViewController.get());
    if (m_videoViewController && m_activeViewController == m_videoViewController.get())
        m_videoViewController->stopPlayMedia();
    pages::backStack()->removeAllActionsWithTarget(this);
    if (!m_timeGroupViewController)
        return;
    pages::showView(m_timeGroupViewController.get());
    m_timeGroupViewController->activate();
    m_activeViewController = m_timeGroupViewController.get();
}

void PCGalleryTimeViewController::reloadContentsAfterDirty()
{
    updateGalleryLibrary();
    if (m_activeViewController)
        m_activeViewController->activate();
}

// ---- what the gallery page asks ----

void PCGalleryTimeViewController::edit()
{
    PCContentsViewController* page = contents();
    if (!page || m_activeViewController != page)
        return;
    const PCGalleryContentList photos = pages::filtered(page->selectedContents(), 1);
    if (photos.isEmpty())
        return;
    if (!m_photoViewController)
        createPhotoViewController();
    showViewController(m_photoViewController.get(), m_activeViewController);
    photo()->loadContents(photos, 0);
    photo()->setGroupContent(nullptr);
}

void PCGalleryTimeViewController::updateEventMedia(const QVariantList& added, const QVariantList& removed,
                                                   const QVariantList& updated)
{
    if (m_activeViewController)
        m_activeViewController->updateEventMedia(added, removed, updated);
    PCContentsViewController* contentsPage = contents();
    if (m_photoViewController && m_activeViewController == m_photoViewController.get() && contentsPage
        && contentsPage->groupContent() && updated.contains(contentsPage->groupContent()->groupUUID()))
        contentsPage->updateEventMedia(added, removed, updated);
}

void PCGalleryTimeViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                              const QVariantList& updated)
{
    if (m_activeViewController)
        m_activeViewController->updateMedia(added, removed, updated);
    updateGalleryLibrary();
}

void PCGalleryTimeViewController::cancelSearchDefault()
{
    if (m_timeGroupViewController)
        m_timeGroupViewController->cancelSearchDefault();
}

// ---- switching children ----

void PCGalleryTimeViewController::showViewController(PCMediaViewController* show, PCMediaViewController* hidden)
{
    if (show == m_activeViewController)
        return;
    pages::hideView(hidden);
    if (hidden && hidden == m_photoViewController.get())
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_QUOVA_BUTTON));
    const QPointer<PCGalleryTimeViewController> self(this);
    const QPointer<PCMediaViewController> shown(show);
    const QPointer<PCMediaViewController> left(hidden);
    if (show)
        OBLPresenter::shared()->performAfterDelay(
            pages::switchDelay,
            [self, shown] {
                if (self && shown)
                    self->showViewController(shown.data());
            },
            this);
    m_activeViewController = show;
    pages::backStack()->registerUndo(this, [self, shown, left] {
        if (self)
            self->showViewController(left.data(), shown.data());
    });
}

void PCGalleryTimeViewController::showViewController(PCMediaViewController* show)
{
    if (!show)
        return;
    if (show == m_contentsViewController.get())
        pages::hideView(m_timeGroupViewController.get());
    else if (show == m_timeGroupViewController.get())
        pages::hideView(m_contentsViewController.get());
    show->setActivateStatus(activateStatus());
    show->activate();
    pages::showView(show);
}

void PCGalleryTimeViewController::createPhotoViewController()
{
    if (m_photoViewController)
        return;
    auto page = OBLViewController::make<PCGalleryPhotoController>();
    page->setSuperClassName(QStringLiteral("PCGalleryTimeViewController"));
    QWidget* photoView = page->view();
    photoView->hide();
    photoView->setParent(view());
    photoView->setGeometry(QRect(QPoint(0, 0), view()->size()));
    page->setMediaViewDelegate(this);
    page->setPhotoDelegate(this);
    m_photoViewController = std::move(page);
}

// ---- the time groups page ----

void PCGalleryTimeViewController::openContents(const PCGroupContentPtr& group, bool load)
{
    if (m_contentsViewController && m_activeViewController == m_contentsViewController.get())
        m_activeViewController = nullptr;
    dropChild(m_contentsViewController);
    pages::backStack()->removeAllActionsWithTarget(this);
    auto page = OBLViewController::make<PCContentsViewController>();
    QWidget* contentsView = page->view();
    contentsView->hide();
    contentsView->setParent(view());
    contentsView->setGeometry(QRect(QPoint(0, 0), view()->size()));
    page->setContentsDelegate(this);
    page->setMediaViewDelegate(this);
    page->setGroupContent(group);
    m_contentsViewController = page;
    if (load)
        page->loadGroupContents();
    showViewController(page.get(), m_activeViewController);
}

void PCGalleryTimeViewController::groupBrowserViewExpand(PCGroupViewController*, const PCGroupContentPtr& group)
{
    openContents(group, false);
}

void PCGalleryTimeViewController::groupListViewExpand(PCGroupViewController*, const PCGroupContentPtr& group)
{
    openContents(group, true);
}

void PCGalleryTimeViewController::openGroupItem(PCGroupViewController*, const PCGroupContentPtr& group,
                                                const PCGalleryContentPtr& item)
{
    if (!item)
        return;
    const bool isEvent = group && group->groupType() == PCGroupContent::TypeGalleryEvent;
    if (item->galleryType() == 1) {
        if (m_photoViewController && m_activeViewController == m_photoViewController.get())
            m_activeViewController = nullptr;
        dropChild(m_photoViewController);
        createPhotoViewController();
        photo()->setGroupContent(group);
        PCGalleryContentList photos;
        qsizetype index = -1;
        if (isEvent) {
            photos = PCContentsArray::galleryGroupTime(group->groupUUID(), std::numeric_limits<quint32>::max(), true);
            index = pages::indexOfID(photos, item->gallaryID());
        }
        showViewController(m_photoViewController.get(), m_activeViewController);
        photo()->loadContents(photos, index);
        photo()->setGroupContent(group);
        return;
    }
    if (item->galleryType() != 2)
        return;
    PCGalleryContentList videos;
    if (isEvent) {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const VLPredicate predicate = VLPredicate::andOf(
            {VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.videoItem.movie")),
             VLPredicate::equal(QStringLiteral("mediaMonthYearDate"), group->groupName())});
        const QList<VLSortDescriptor> byDate{VLSortDescriptor{QStringLiteral("mediaDate"), true}};
        for (const PCMediaFilePtr& media :
             store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), predicate, byDate)) {
            auto entry = std::make_shared<PCGalleryContent>();
            entry->setGalleryType(2);
            entry->setGalleryPath(media->mediaPath().value_or(QString()));
            entry->setGallaryID(media->mediaID().value_or(QString()));
            entry->setGalleryName(media->mediaName().value_or(QString()));
            videos.append(entry);
        }
    }
    const qsizetype index = pages::indexOfID(videos, item->gallaryID());
    if (index < 0) {
        // Nothing of the event to play: said as for a file that cannot be.
        ShowMessageBox(pages::text("Video_Resolution_Not_Support_Title"), 1, pages::text("IDS_MediaPlayFailed"));
        return;
    }
    openVideo(videos, index, false);
}

bool PCGalleryTimeViewController::openVideo(const PCGalleryContentList& videos, qsizetype index, bool centred)
{
    QSize naturalSize;
    // A movie without a length still goes to the video page here.
    if (!pages::checkMovie(videos.at(index)->galleryPath(), false, &naturalSize))
        return false;
    if (!m_videoViewController) {
        auto page = OBLViewController::make<PCGalleryVideoController>();
        page->view()->hide();
        page->view()->setParent(view());
        page->setMediaViewDelegate(this);
        page->setVideoControllerDelegate(this);
        m_videoViewController = std::move(page);
    }
    const QSize pageSize = view()->size();
    m_videoViewController->view()->setGeometry(centred ? pages::videoFrame(pageSize, naturalSize)
                                                       : QRect(QPoint(0, 0), pageSize));
    if (m_activeViewController != m_videoViewController.get())
        m_beforeVideo = m_activeViewController;
    showViewController(m_videoViewController.get(), m_activeViewController);
    if (PCGalleryVideoController* page = video())
        page->loadContents(videos, index);
    return true;
}

void PCGalleryTimeViewController::updateGalleryLibrary()
{
    PCLogControl::outputLog("method:updateGalleryLibrary");
    if (!m_noGalleryViewController) {
        m_noGalleryViewController = OBLViewController::make<PCMediaEmptyLibraryViewController>();
        m_noGalleryViewController->setShowEmptyWizard(true);
        m_noGalleryViewController->setEmptyDescriptor(pages::text("NoData_GelleryLibrary"));
        m_noGalleryViewController->setEmptyTotor(pages::text("IMPORTSETTING_GALLERY"));
        m_noGalleryViewController->setEmptyWizard(pages::text("ADDPHOTOBTNTEXT"));
        m_noGalleryViewController->setImportDelegate(this);
    }
    PCGalleryTimeGroupViewController* groups = m_timeGroupViewController.get();
    const bool groupsActive = groups && m_activeViewController == groups;
    if (OBLEventManager::sharedOBLEventManager()->eventCount() > 0) {
        if (groups)
            groups->setEmptyMark(false);
        if (groupsActive)
            pages::showView(groups);
        m_noGalleryViewController->releaseViewFromParent();
        m_noGalleryViewController->deactivate();
        return;
    }
    PCLogControl::outputLog("method:updateGalleryLibrary add:noGalleryViewController.view");
    if (groups)
        groups->setEmptyMark(true);
    if (groupsActive) {
        pages::hideView(groups);
        if (PCGroupTileViewController* tiles = groups->tileViewController().get())
            tiles->tileArrayController()->emptyGroups();
        if (PCGroupListViewController* list = groups->listViewController().get())
            if (PCGroupArrayController* controller = list->groupsArrayController())
                controller->emptyGroups();
    }
    QWidget* placeholder = m_noGalleryViewController->view();
    placeholder->setParent(view());
    placeholder->setGeometry(QRect(QPoint(0, 0), view()->size()));
    const QString busy = OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString();
    const bool working = OBLEventMaker::sharedOBLEventMaker()->isOperationWorking()
                         || (!busy.isEmpty()
                             && (busy == pages::text("SETTING_IMPORT") || busy == pages::text("Refresh_Library")
                                 || busy == pages::text("DEVICE_SYNC")));
    m_noGalleryViewController->imageViewHidden(working);
    placeholder->raise();
    m_noGalleryViewController->activate();
    placeholder->setVisible(groupsActive);
}

void PCGalleryTimeViewController::grid_list(qint64 mode)
{
    if (m_galleryTimeDelegate)
        m_galleryTimeDelegate->grid_list(mode);
}

void PCGalleryTimeViewController::customSetHidden()
{
    if (m_galleryTimeDelegate)
        m_galleryTimeDelegate->customSetHidden();
}

// ---- the contents page ----

void PCGalleryTimeViewController::contentsBrowserViewExpand(PCContentsViewController* page,
                                                            const PCGalleryContentList& items, qsizetype index)
{
    if (index < 0 || index >= items.size() || !items.at(index))
        return;
    const PCGalleryContentPtr item = items.at(index);
    if (item->galleryType() == 1) {
        if (m_photoViewController && m_activeViewController == m_photoViewController.get())
            m_activeViewController = nullptr;
        dropChild(m_photoViewController);
        createPhotoViewController();
        const PCGroupContentPtr group = page ? page->groupContent() : nullptr;
        photo()->setGroupContent(group);
        const PCGalleryContentList photos = pages::filtered(items, 1);
        pages::postEditState(*item);
        photo()->loadContents(photos, pages::indexOf(photos, item));
        photo()->setGroupContent(group);
        showViewController(m_photoViewController.get(), m_activeViewController);
        return;
    }
    if (item->galleryType() == 2) {
        const PCGalleryContentList videos = pages::filtered(items, 2);
        openVideo(videos, pages::indexOf(videos, item), true);
    }
}

void PCGalleryTimeViewController::videoFinishPlaying(PCGalleryVideoController*)
{
    setActivateStatus(1);
    pages::backStack()->undo();
}

