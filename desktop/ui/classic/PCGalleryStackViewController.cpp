#include "PCGalleryStackViewController.h"

#include "HubrixNotifications.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCGalleryChildPages.h"
#include "PCNavigationCenter.h"

#include <chrono>

namespace pages = PCGalleryChildPages;

PCContentsViewController* PCGalleryStackViewController::contents() const
{
    return qobject_cast<PCContentsViewController*>(m_contentsViewController.get());
}

PCGalleryPhotoController* PCGalleryStackViewController::photo() const
{
    return qobject_cast<PCGalleryPhotoController*>(m_photoViewController.get());
}

PCGalleryVideoController* PCGalleryStackViewController::video() const
{
    return qobject_cast<PCGalleryVideoController*>(m_videoViewController.get());
}

void PCGalleryStackViewController::setDirty(const OBLNotification& notification)
{
    const std::optional<qint64> type = pages::numberOf(notification);
    if (!type)
        return;
    if (PCContentsViewController* page = contents(); page && page->contentType() != 0 && page->contentType() != 1)
        page->setContentType(int(*type));
    if (PCGalleryPhotoController* page = photo(); page && page->contentType() != 0 && page->contentType() != 1)
        page->setContentType(int(*type));
}

void PCGalleryStackViewController::backOnceLater()
{
    // Back from inside an activation would run inside the Back that is
    // activating the page: the stack refuses that, so it waits for the loop.
    if (m_backPending)
        return;
    m_backPending = true;
    const QPointer<PCGalleryStackViewController> page(this);
    OBLPresenter::shared()->performAfterDelay(
        std::chrono::milliseconds(0),
        [page] {
            if (!page)
                return;
            page->m_backPending = false;
            if (page->m_videoViewController && page->m_activeViewController == page->m_videoViewController.get())
                page->leaveVideo();
        },
        this);
}

void PCGalleryStackViewController::leaveVideo()
{
    // The page's own step back from the video, when it is still the last
    // one; a page that was left has dropped its steps, and Back would then
    // leave the gallery instead: it returns to the child shown before.
    const auto back = pages::backStack();
    if (back->canUndo() && back->undoActionName() == QLatin1String(metaObject()->className())) {
        back->undo();
        return;
    }
    m_videoViewController->stopPlayMedia();
    pages::hideView(m_videoViewController.get());
    PCMediaViewController* before = m_beforeVideo ? m_beforeVideo.data() : groupPage();
    m_activeViewController = before;
    if (before) {
        before->setActivateStatus(activateStatus());
        before->activate();
        pages::showView(before);
    }
}

void PCGalleryStackViewController::setDisplayMode(qint64 mode)
{
    if (groupPage())
        groupPage()->setDisplayMode(mode);
}

void PCGalleryStackViewController::slideshow()
{
    if (PCGalleryPhotoController* page = photo(); page && m_activeViewController == page)
        page->slideshow();
    else if (PCContentsViewController* page = contents(); page && m_activeViewController == page)
        page->slideshow();
}

void PCGalleryStackViewController::stopPlayMedia()
{
    if (m_videoViewController && m_activeViewController == m_videoViewController.get())
        m_videoViewController->stopPlayMedia();
}

void PCGalleryStackViewController::updateContentType(int type)
{
    if (PCContentsViewController* page = contents())
        page->updateContentType(type);
}

void PCGalleryStackViewController::updateMapStatus(const QVariant& info)
{
    if (m_activeViewController && !pages::isViewHidden(m_activeViewController))
        m_activeViewController->updateMapStatus(info);
}

void PCGalleryStackViewController::updateWholeMapStatus()
{
    if (m_activeViewController && !pages::isViewHidden(m_activeViewController))
        m_activeViewController->updateWholeMapStatus();
}

void PCGalleryStackViewController::searchMedia(const QString& text)
{
    if (m_activeViewController)
        m_activeViewController->searchMedia(text);
}

bool PCGalleryStackViewController::cancelSearch()
{
    if (m_activeViewController)
        m_activeViewController->cancelSearch();
    return true;
}

void PCGalleryStackViewController::showViewGroupController()
{
    if (!groupPage())
        return;
    pages::showView(groupPage());
    groupPage()->activate();
    m_activeViewController = groupPage();
    pages::hideView(m_photoViewController.get());
    pages::hideView(m_contentsViewController.get());
    pages::hideView(m_videoViewController.get());
}

void PCGalleryStackViewController::UpdateState(int state)
{
    setActivateStatus(state);
}

void PCGalleryStackViewController::importSetting()
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATIONENTERGALLERYSETTINGS));
}

void PCGalleryStackViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerActivate(page);
}

void PCGalleryStackViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerDeactivate(page);
}
