#include "PCGalleryAlbumViewController.h"

#include "HubrixNotifications.h"
#include "OBLPresenter.h"
#include "PCContentsArray.h"
#include "PCGalleryChildPages.h"
#include "PCGroupArrayController.h"
#include "PCGalleryGroupViewController.h"
#include "PCGalleryListViewController.h"
#include "PCGroupTileViewController.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "PCMediaFile.h"
#include "PCNavigationCenter.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumIDs.h"
#include "QVMessageBox.h"

#include <QEvent>
#include <QWidget>

#include <chrono>
#include <limits>

namespace pages = PCGalleryChildPages;

PCGalleryAlbumViewController::PCGalleryAlbumViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const char* name : {PC_NOTIFICATION_CREATEALBUM, PC_NOTIFICATION_REMOVEALBUM})
        m_observers << center->addObserver(
            QString::fromLatin1(name), [this](const OBLNotification&) { galleryAlbumUpdated(); },
            OBLNotificationCenter::Delivery::MainThread);
    m_observers << center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_GALLERYDIRTY),
        [this](const OBLNotification& notification) { setDirty(notification); },
        OBLNotificationCenter::Delivery::MainThread);
}

PCGalleryAlbumViewController::~PCGalleryAlbumViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        center->removeObserver(id);
    pages::backStack()->removeAllActionsWithTarget(this);
    m_activeViewController = nullptr;
    m_lastSelectGroupArray.clear();
}

std::unique_ptr<QWidget> PCGalleryAlbumViewController::loadView()
{
    auto page = std::make_unique<pages::PageView>([this] {
        if (!isViewLoaded())
            return;
        const QRect bounds(QPoint(0, 0), view()->size());
        for (PCMediaViewController* child : {static_cast<PCMediaViewController*>(m_albumGroupViewController.get()),
                                             m_contentsViewController.get(), m_photoViewController.get(),
                                             static_cast<PCMediaViewController*>(m_noAlbumViewController.get())})
            if (child && child->isViewLoaded())
                child->view()->setGeometry(bounds);
    });
    page->setObjectName(nibName());
    page->resize(800, 500);
    return page;
}

// ---- notifications ----

void PCGalleryAlbumViewController::galleryAlbumUpdated()
{
    if (isActive())
        updateAlbum();
}

// ---- page life ----

void PCGalleryAlbumViewController::activate()
{
    const int status = activateStatus();
    PCMediaViewController* groups = m_albumGroupViewController.get();
    if ((groups && m_activeViewController == groups) || status == 0) {
        PCMediaViewController::activate();
        if (status == 0 && m_activeViewController)
            m_activeViewController->cancelSearch();
    }

    if (groups) {
        if (PCGroupTileViewController* tiles = m_albumGroupViewController->tileViewController().get())
            tiles->reloadGroupList(tiles->tileArrayController()->groupType());
        updateAlbum();
        if (status == 0) {
            m_lastSelectGroupArray.append(LevelGroups);
            m_activeViewController = groups;
            groups->activate();
            pages::hideView(m_contentsViewController.get());
            pages::hideView(m_photoViewController.get());
            pages::hideView(m_videoViewController.get());
        } else if (status == 1 && !m_lastSelectGroupArray.isEmpty()) {
            m_lastSelectedGroupType = m_lastSelectGroupArray.takeLast();
            if (m_lastSelectedGroupType == LevelPhoto && m_photoViewController)
                m_activeViewController = m_photoViewController.get();
            else if (m_lastSelectedGroupType == LevelContents && m_contentsViewController)
                m_activeViewController = m_contentsViewController.get();
            else if (m_lastSelectedGroupType == LevelGroups)
                m_activeViewController = groups;
        }
        if (m_activeViewController != groups)
            pages::hideView(groups);
        if (m_activeViewController != m_contentsViewController.get())
            pages::hideView(m_contentsViewController.get());
        // The child now on show may have been hidden by an earlier switch;
        // the placeholder stands in for empty album tiles.
        if (m_activeViewController == groups && m_noAlbumViewController && m_noAlbumViewController->isActive())
            pages::showView(m_noAlbumViewController.get());
        else if (m_activeViewController && m_activeViewController != m_videoViewController.get())
            pages::showView(m_activeViewController);
        if (m_activeViewController)
            m_activeViewController->setActivateStatus(status);
        PCContentsViewController* contentsPage = contents();
        PCGalleryPhotoController* photoPage = photo();
        if (contentsPage && photoPage && m_activeViewController == photoPage && photoPage->contentType() == 1) {
            contentsPage->loadGroupContents();
            photoPage->setGroupContent(contentsPage->groupContent());
            photoPage->updateContents(contentsPage->contentsArray());
        }
        if (m_activeViewController)
            m_activeViewController->activate();
        pages::hideView(m_videoViewController.get());
        // A video is never resumed.
        if (m_videoViewController && m_activeViewController == m_videoViewController.get())
            backOnceLater();
        return;
    }

    m_albumGroupViewController = OBLViewController::make<PCGalleryAlbumGroupViewController>();
    m_albumGroupViewController->setGroupDelegate(this);
    m_albumGroupViewController->setMediaViewDelegate(this);
    m_albumGroupViewController->setGroupType(PCGroupContent::TypeGalleryAlbum);
    QWidget* groupsView = m_albumGroupViewController->view();
    groupsView->setParent(view());
    groupsView->setGeometry(QRect(QPoint(0, 0), view()->size()));
    pages::hideView(m_contentsViewController.get());
    m_albumGroupViewController->reloadGroupView(PCGroupContent::TypeGalleryAlbum);
    m_albumGroupViewController->setActivateStatus(status);
    m_albumGroupViewController->activate();
    if (m_activeViewController != m_albumGroupViewController.get())
        pages::hideView(m_activeViewController);
    m_activeViewController = m_albumGroupViewController.get();
    groupsView->show();
    setFocus();
    updateAlbum();
    m_lastSelectGroupArray.append(LevelGroups);
}

void PCGalleryAlbumViewController::deactivate()
{
    PCMediaViewController::deactivate();
    if (!m_lastSelectGroupArray.isEmpty() && activateStatus() == 1 && !m_isBackView)
        m_lastSelectGroupArray.removeLast();
    if (activateStatus() == 0)
        m_lastSelectGroupArray.append(m_lastSelectedGroupType);
    pages::backStack()->removeAllActionsWithTarget(this);
}

void PCGalleryAlbumViewController::updateBackState(int state)
{
    m_isBackView = activateStatus() == 1;
    setActivateStatus(state);
    if (m_activeViewController)
        m_activeViewController->updateBackState(state);
    if (m_photoViewController)
        m_photoViewController->updateBackState(state);
}

void PCGalleryAlbumViewController::setFocus()
{
    if (m_activeViewController)
        m_activeViewController->setFocus();
}

void PCGalleryAlbumViewController::restore()
{
    pages::hideView(m_contentsViewController.get());
    pages::hideView(m_photoViewController.get());
    pages::hideView(m_videoViewController.get());
    if (m_videoViewController && m_activeViewController == m_videoViewController.get())
        m_videoViewController->stopPlayMedia();
    pages::backStack()->removeAllActionsWithTarget(this);
    if (!m_albumGroupViewController)
        return;
    m_activeViewController = m_albumGroupViewController.get();
    pages::showView(m_albumGroupViewController.get());
    m_albumGroupViewController->activate();
}

void PCGalleryAlbumViewController::reloadContentsAfterDirty()
{
    updateAlbum();
    if (m_activeViewController)
        m_activeViewController->activate();
}

// ---- what the gallery page asks ----

void PCGalleryAlbumViewController::edit()
{
    PCContentsViewController* page = contents();
    if (!page || m_activeViewController != page)
        return;
    const PCGalleryContentList photos = pages::filtered(page->selectedContents(), 1);
    if (photos.isEmpty())
        return;
    createPhotoViewController();
    showViewController(m_photoViewController.get(), m_activeViewController);
    photo()->loadContents(photos, 0);
    photo()->setGroupContent(nullptr);
}

void PCGalleryAlbumViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                               const QVariantList& updated)
{
    if (m_activeViewController)
        m_activeViewController->updateMedia(added, removed, updated);
    updateAlbum();
}

void PCGalleryAlbumViewController::cancelSearchDefault()
{
    if (m_albumGroupViewController)
        m_albumGroupViewController->cancelSearchDefault();
}

// ---- switching children ----

void PCGalleryAlbumViewController::showViewController(PCMediaViewController* show, PCMediaViewController* hidden)
{
    if (show == m_activeViewController)
        return;
    pages::hideView(hidden);
    if (hidden && hidden == m_photoViewController.get())
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_QUOVA_BUTTON));
    PCMediaViewController* groups = m_albumGroupViewController.get();
    // A page of the stack hides the placeholder and the other two; the video
    // lies over them.
    QList<PCMediaViewController*> alsoHidden;
    if (show && show == groups)
        alsoHidden = {m_photoViewController.get(), m_contentsViewController.get()};
    else if (show && show == m_contentsViewController.get())
        alsoHidden = {m_photoViewController.get(), groups};
    else if (show && show == m_photoViewController.get())
        alsoHidden = {m_contentsViewController.get(), groups};
    if (!alsoHidden.isEmpty())
        pages::hideView(m_noAlbumViewController.get());
    for (PCMediaViewController* page : alsoHidden)
        pages::hideView(page);

    const QPointer<PCGalleryAlbumViewController> self(this);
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

void PCGalleryAlbumViewController::showViewController(PCMediaViewController* show)
{
    if (!show)
        return;
    if (show == m_contentsViewController.get())
        pages::hideView(m_albumGroupViewController.get());
    else if (show == m_albumGroupViewController.get())
        pages::hideView(m_contentsViewController.get());
    show->setActivateStatus(activateStatus());
    show->activate();
    pages::showView(show);
}

void PCGalleryAlbumViewController::createPhotoViewController()
{
    if (m_photoViewController) {
        m_photoViewController->deactivate();
        if (m_activeViewController == m_photoViewController.get())
            m_activeViewController = nullptr;
        m_photoViewController.reset();
    }
    auto page = OBLViewController::make<PCGalleryPhotoController>();
    page->setSuperClassName(QStringLiteral("PCGalleryAlbumViewController"));
    QWidget* photoView = page->view();
    photoView->setParent(view());
    photoView->setGeometry(QRect(QPoint(0, 0), view()->size()));
    photoView->hide();
    page->setMediaViewDelegate(this);
    page->setPhotoDelegate(this);
    m_photoViewController = std::move(page);
}

// ---- the album groups page ----

void PCGalleryAlbumViewController::groupBrowserViewExpand(PCGroupViewController*, const PCGroupContentPtr& group)
{
    m_lastSelectGroupArray.append(LevelContents);
    if (m_contentsViewController) {
        m_contentsViewController->deactivate();
        if (m_activeViewController == m_contentsViewController.get())
            m_activeViewController = nullptr;
        m_contentsViewController.reset();
    }
    auto page = OBLViewController::make<PCContentsViewController>();
    QWidget* contentsView = page->view();
    contentsView->setParent(view());
    contentsView->setGeometry(QRect(QPoint(0, 0), view()->size()));
    contentsView->hide();
    page->setContentsDelegate(this);
    page->setMediaViewDelegate(this);
    page->setGroupContent(group);
    m_contentsViewController = page;
    setActivateStatus(0);
    showViewController(page.get(), m_activeViewController);
}

void PCGalleryAlbumViewController::groupListViewExpand(PCGroupViewController*, const PCGroupContentPtr& group)
{
    pages::backStack()->removeAllActionsWithTarget(this);
    if (m_contentsViewController) {
        m_contentsViewController->deactivate();
        if (m_activeViewController == m_contentsViewController.get())
            m_activeViewController = nullptr;
        m_contentsViewController.reset();
    }
    auto page = OBLViewController::make<PCContentsViewController>();
    QWidget* contentsView = page->view();
    contentsView->setParent(view());
    contentsView->setGeometry(QRect(QPoint(0, 0), view()->size()));
    contentsView->hide();
    page->setContentsDelegate(this);
    page->setMediaViewDelegate(this);
    page->setGroupContent(group);
    m_contentsViewController = page;
    setActivateStatus(0);
    page->loadGroupContents();
    showViewController(page.get(), m_activeViewController);
}

void PCGalleryAlbumViewController::openGroupItem(PCGroupViewController*, const PCGroupContentPtr& group,
                                                 const PCGalleryContentPtr& item)
{
    if (!item)
        return;
    const bool isAlbum = group && group->groupType() == PCGroupContent::TypeGalleryAlbum;
    if (item->galleryType() == 1) {
        createPhotoViewController();
        PCGalleryContentList photos;
        qsizetype index = -1;
        if (isAlbum) {
            photos = PCContentsArray::galleryGroupAlbum(group->groupUUID(), std::numeric_limits<quint32>::max(), true);
            index = pages::indexOfID(photos, item->gallaryID());
        }
        photo()->loadContents(photos, index);
        photo()->setGroupContent(group);
        showViewController(m_photoViewController.get(), m_activeViewController);
        return;
    }
    if (item->galleryType() != 2)
        return;
    PCGalleryContentList videos;
    if (isAlbum) {
        const auto collection = PCMediaCollection::sharedPCMediaCollection();
        for (const PCPhotoAlbumIDs& member :
             PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsOrderByName(group->groupUUID())) {
            const PCMediaFilePtr media = collection->getMediaFromCollection(member.photoID(), 1);
            if (!media)
                continue;
            auto entry = std::make_shared<PCGalleryContent>();
            entry->setGalleryType(2);
            entry->setGalleryPath(media->mediaPath().value_or(QString()));
            entry->setGalleryName(media->mediaName().value_or(QString()));
            entry->setGallaryID(media->mediaID().value_or(QString()));
            videos.append(entry);
        }
    }
    const qsizetype index = pages::indexOfID(videos, item->gallaryID());
    if (index < 0) {
        // Nothing of the album to play: said as for a file that cannot be.
        ShowMessageBox(pages::text("Video_Resolution_Not_Support_Title"), 1, pages::text("IDS_MediaPlayFailed"));
        return;
    }
    openVideo(videos, index, false);
}

bool PCGalleryAlbumViewController::openVideo(const PCGalleryContentList& videos, qsizetype index, bool centred)
{
    QSize naturalSize;
    if (!pages::checkMovie(videos.at(index)->galleryPath(), true, &naturalSize))
        return false;
    if (!m_videoViewController) {
        auto page = OBLViewController::make<PCGalleryVideoController>();
        page->view()->setParent(view());
        page->view()->hide();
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

void PCGalleryAlbumViewController::updateAlbum()
{
    if (!m_noAlbumViewController) {
        m_noAlbumViewController = OBLViewController::make<PCMediaEmptyLibraryViewController>();
        m_noAlbumViewController->setShowEmptyWizard(true);
        m_noAlbumViewController->setEmptyDescriptor(pages::text("NoData_GelleryLibrary"));
        m_noAlbumViewController->setEmptyTotor(pages::text("IMPORTSETTING_GALLERY"));
        m_noAlbumViewController->setEmptyWizard(pages::text("ADDPHOTOBTNTEXT"));
        m_noAlbumViewController->setImportDelegate(this);
    }
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    bool hasPhoto = false;
    for (const PCPhotoAlbum& album : database->fetchAllPhotoAlbums())
        if (database->queryPhotoCountWithAlbumID(album.albumID()) > 0) {
            hasPhoto = true;
            break;
        }
    PCMediaViewController* groups = m_albumGroupViewController.get();
    const bool groupsActive = groups && m_activeViewController == groups;
    if (hasPhoto) {
        if (groupsActive)
            pages::showView(groups);
        m_noAlbumViewController->releaseViewFromParent();
        m_noAlbumViewController->deactivate();
        return;
    }
    if (groupsActive)
        pages::hideView(groups);
    QWidget* placeholder = m_noAlbumViewController->view();
    placeholder->setParent(view());
    placeholder->setGeometry(QRect(QPoint(0, 0), view()->size()));
    placeholder->raise();
    m_noAlbumViewController->activate();
    placeholder->setVisible(groupsActive);
}

void PCGalleryAlbumViewController::grid_list(qint64 mode)
{
    if (m_galleryAlbumDelegate)
        m_galleryAlbumDelegate->grid_list(mode);
}

void PCGalleryAlbumViewController::customSetHidden()
{
    if (m_galleryAlbumDelegate)
        m_galleryAlbumDelegate->customSetHidden();
}

// ---- the contents page ----

void PCGalleryAlbumViewController::contentsBrowserViewExpand(PCContentsViewController* page,
                                                             const PCGalleryContentList& items, qsizetype index)
{
    if (index < 0 || index >= items.size() || !items.at(index))
        return;
    const PCGalleryContentPtr item = items.at(index);
    if (item->galleryType() == 1) {
        m_lastSelectGroupArray.append(LevelPhoto);
        createPhotoViewController();
        const PCGalleryContentList photos = pages::filtered(items, 1);
        pages::postEditState(*item);
        photo()->loadContents(photos, pages::indexOf(photos, item));
        photo()->setGroupContent(page ? page->groupContent() : nullptr);
        showViewController(m_photoViewController.get(), m_activeViewController);
        return;
    }
    if (item->galleryType() == 2) {
        const PCGalleryContentList videos = pages::filtered(items, 2);
        openVideo(videos, pages::indexOf(videos, item), true);
    }
}

void PCGalleryAlbumViewController::videoFinishPlaying(PCGalleryVideoController*)
{
    setActivateStatus(1);
    pages::backStack()->undo();
    if (isViewLoaded() && view()->window())
        view()->window()->raise();
}

