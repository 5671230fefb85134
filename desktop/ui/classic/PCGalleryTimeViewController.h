#pragma once
// The gallery's event (time) sub-page. It stacks its event list, the
// contents of one event, the photo viewer, the video page and the
// empty-library placeholder, one of them on show; every switch is one Back
// step. It keeps no levels: leaving the page drops every child, and the next
// visit starts again at the event list.
#include "PCContentsViewController.h"
#include "PCGalleryPhotoController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryVideoController.h"
#include "PCMediaEmptyViewController.h"
#include "PCMediaViewController.h"
#include "OBLNotificationCenter.h"

#include <QPointer>

#include <memory>

class PCMediaEmptyLibraryViewController;

// Both calls are optional. Not retained by the page.
class PCGalleryTimeViewControllerDelegate
{
public:
    virtual ~PCGalleryTimeViewControllerDelegate() = default;
    virtual void grid_list(qint64) {}
    virtual void customSetHidden() {}
};

class PCGalleryTimeViewController : public PCMediaViewController,
                                    public PCGroupViewControllerDelegate,
                                    public PCContentsViewControllerDelegate,
                                    public PCGalleryPhotoControllerDelegate,
                                    public PCGalleryVideoControllerDelegate,
                                    public PCMediaImportDelegate,
                                    public PCMediaViewControllerDelegate
{
    Q_OBJECT
public:
    PCGalleryTimeViewController();
    ~PCGalleryTimeViewController() override;

    // The gallery page makes this page from the group page's interface file.
    static QString nibName() { return QStringLiteral("PCGroupViewController"); }

    PCGalleryTimeViewControllerDelegate* galleryTimeDelegate() const { return m_galleryTimeDelegate; }
    void setGalleryTimeDelegate(PCGalleryTimeViewControllerDelegate* delegate) { m_galleryTimeDelegate = delegate; }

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
    PCGalleryTimeGroupViewController* timeGroupViewController() const { return m_timeGroupViewController.get(); }
    void setTimeGroupViewController(std::shared_ptr<PCGalleryTimeGroupViewController> page)
    {
        m_timeGroupViewController = std::move(page);
    }
    PCMediaEmptyLibraryViewController* noGalleryViewController() const { return m_noGalleryViewController.get(); }

    // Page life.
    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override;
    void restore();
    void reloadContentsAfterDirty();
    void setDirty(const OBLNotification& notification);

    // What the gallery page asks.
    void setDisplayMode(qint64 mode);
    void slideshow();
    void edit();
    void stopPlayMedia() override;
    void updateContentType(int type);
    void updateEventMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void cancelSearchDefault();

    // Switching children: with a Back step, and its delayed half.
    void showViewController(PCMediaViewController* show, PCMediaViewController* hidden);
    void showViewController(PCMediaViewController* show);
    void createPhotoViewController();

    // PCGroupViewControllerDelegate
    void groupBrowserViewExpand(PCGroupViewController* page, const PCGroupContentPtr& group) override;
    void groupListViewExpand(PCGroupViewController* page, const PCGroupContentPtr& group) override;
    void openGroupItem(PCGroupViewController* page, const PCGroupContentPtr& group,
                       const PCGalleryContentPtr& item) override;
    // Shows the placeholder while the event store holds no event.
    void updateGalleryLibrary() override;
    void grid_list(qint64 mode) override;
    bool answersGridList() const override { return true; }
    void customSetHidden();

    // PCContentsViewControllerDelegate
    void contentsBrowserViewExpand(PCContentsViewController* page, const PCGalleryContentList& contents,
                                   qsizetype index) override;
    void showViewGroupController() override;
    void UpdateState(int state) override;

    // PCGalleryVideoControllerDelegate
    void videoFinishPlaying(PCGalleryVideoController* page) override;

    // PCMediaImportDelegate: the placeholder's button.
    void importSetting() override;

    // PCMediaViewControllerDelegate
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCContentsViewController* contents() const;
    PCGalleryPhotoController* photo() const;
    PCGalleryVideoController* video() const;
    void openContents(const PCGroupContentPtr& group, bool load);
    bool openVideo(const PCGalleryContentList& videos, qsizetype index, bool centred);
    void dropChild(std::shared_ptr<PCMediaViewController>& child);
    void backOnceLater();
    void leaveVideo();

    PCGalleryTimeViewControllerDelegate* m_galleryTimeDelegate = nullptr;
    std::shared_ptr<PCGalleryTimeGroupViewController> m_timeGroupViewController;
    std::shared_ptr<PCMediaViewController> m_contentsViewController;
    std::shared_ptr<PCMediaViewController> m_photoViewController;
    std::shared_ptr<PCMediaViewController> m_videoViewController;
    std::shared_ptr<PCMediaEmptyLibraryViewController> m_noGalleryViewController;
    QPointer<PCMediaViewController> m_activeViewController;
    bool m_backPending = false;
    QPointer<PCMediaViewController> m_beforeVideo;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
