#pragma once
// What the gallery's album and time pages have in common: each stacks its
// group page, the contents of one group, the photo viewer and the video
// page, one of them on show, and hands the gallery page's requests to the
// one shown.
#include "PCContentsViewController.h"
#include "PCGalleryPhotoController.h"
#include "PCGalleryVideoController.h"
#include "PCGroupViewController.h"
#include "PCMediaEmptyViewController.h"
#include "PCMediaViewController.h"

#include <QPointer>

#include <memory>

class OBLNotification;

class PCGalleryStackViewController : public PCMediaViewController,
                                     public PCGroupViewControllerDelegate,
                                     public PCContentsViewControllerDelegate,
                                     public PCGalleryPhotoControllerDelegate,
                                     public PCGalleryVideoControllerDelegate,
                                     public PCMediaImportDelegate,
                                     public PCMediaViewControllerDelegate
{
    Q_OBJECT
public:
    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    PCMediaViewController* videoViewController() const { return m_videoViewController.get(); }
    void setVideoViewController(std::shared_ptr<PCMediaViewController> page) { m_videoViewController = std::move(page); }
    PCMediaViewController* contentsViewController() const { return m_contentsViewController.get(); }
    void setContentsViewController(std::shared_ptr<PCMediaViewController> page)
    {
        m_contentsViewController = std::move(page);
    }
    PCMediaViewController* photoViewController() const { return m_photoViewController.get(); }
    void setPhotoViewController(std::shared_ptr<PCMediaViewController> page) { m_photoViewController = std::move(page); }

    // The library's content changed (the notification's number): the open
    // contents and photo pages reload at their next activation.
    void setDirty(const OBLNotification& notification);

    // What the gallery page asks.
    void setDisplayMode(qint64 mode);
    void slideshow();
    void stopPlayMedia() override;
    void updateContentType(int type);
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;

    // PCContentsViewControllerDelegate
    void showViewGroupController() override;
    void UpdateState(int state) override;

    // PCMediaImportDelegate: the placeholder's button.
    void importSetting() override;

    // PCMediaViewControllerDelegate
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;

protected:
    // The group page of the stack, or none before it is made.
    virtual PCGroupViewController* groupPage() const = 0;

    PCContentsViewController* contents() const;
    PCGalleryPhotoController* photo() const;
    PCGalleryVideoController* video() const;
    // Steps off the video shown by Back, once the event loop has left the
    // activation that asks for it.
    void backOnceLater();
    void leaveVideo();

    std::shared_ptr<PCMediaViewController> m_contentsViewController;
    std::shared_ptr<PCMediaViewController> m_photoViewController;
    std::shared_ptr<PCMediaViewController> m_videoViewController;
    QPointer<PCMediaViewController> m_activeViewController;
    // The child shown before the video, to go back to.
    QPointer<PCMediaViewController> m_beforeVideo;

private:
    bool m_backPending = false;
};
