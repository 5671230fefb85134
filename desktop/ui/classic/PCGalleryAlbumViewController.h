#pragma once
// The gallery's album sub-page. It stacks its album groups, the contents of
// one album, the photo viewer, the video page and the empty-library
// placeholder, one of them on show; every switch is one Back step, and a
// stack of levels tells it which child to show again when the user comes
// back to the gallery with Back.
#include "PCContentsViewController.h"
#include "PCGalleryAlbumGroupViewController.h"
#include "PCGalleryPhotoController.h"
#include "PCGalleryVideoController.h"
#include "PCMediaEmptyViewController.h"
#include "PCMediaViewController.h"
#include "OBLNotificationCenter.h"

#include <QList>
#include <QPointer>

#include <memory>

class PCMediaEmptyLibraryViewController;

// Both calls are optional. Not retained by the page.
class PCGalleryAlbumViewControllerDelegate
{
public:
    virtual ~PCGalleryAlbumViewControllerDelegate() = default;
    virtual void grid_list(qint64) {}
    virtual void customSetHidden() {}
};

class PCGalleryAlbumViewController : public PCMediaViewController,
                                     public PCGroupViewControllerDelegate,
                                     public PCContentsViewControllerDelegate,
                                     public PCGalleryPhotoControllerDelegate,
                                     public PCGalleryVideoControllerDelegate,
                                     public PCMediaImportDelegate,
                                     public PCMediaViewControllerDelegate
{
    Q_OBJECT
public:
    // The levels of the stack.
    static constexpr int LevelGroups = 1;
    static constexpr int LevelContents = 2;
    static constexpr int LevelPhoto = 3;

    PCGalleryAlbumViewController();
    ~PCGalleryAlbumViewController() override;

    static QString nibName() { return QStringLiteral("PCGalleryAlbumViewController"); }

    PCGalleryAlbumViewControllerDelegate* galleryAlbumDelegate() const { return m_galleryAlbumDelegate; }
    void setGalleryAlbumDelegate(PCGalleryAlbumViewControllerDelegate* delegate) { m_galleryAlbumDelegate = delegate; }

    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    PCGalleryAlbumGroupViewController* albumGroupViewController() const { return m_albumGroupViewController.get(); }
    PCMediaViewController* videoViewController() const { return m_videoViewController.get(); }
    void setVideoViewController(std::shared_ptr<PCMediaViewController> page) { m_videoViewController = std::move(page); }
    PCMediaViewController* contentsViewController() const { return m_contentsViewController.get(); }
    void setContentsViewController(std::shared_ptr<PCMediaViewController> page)
    {
        m_contentsViewController = std::move(page);
    }
    PCMediaViewController* photoViewController() const { return m_photoViewController.get(); }
    void setPhotoViewController(std::shared_ptr<PCMediaViewController> page) { m_photoViewController = std::move(page); }
    PCMediaEmptyLibraryViewController* noAlbumViewController() const { return m_noAlbumViewController.get(); }
    const QList<int>& lastSelectGroupArray() const { return m_lastSelectGroupArray; }
    int lastSelectedGroupType() const { return m_lastSelectedGroupType; }
    bool isBackView() const { return m_isBackView; }

    // Page life.
    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override;
    void setFocus() override;
    void restore();
    void reloadContentsAfterDirty();
    void setDirty(const OBLNotification& notification);

    // What the gallery page asks.
    void setDisplayMode(qint64 mode);
    void slideshow();
    void edit();
    void stopPlayMedia() override;
    void updateContentType(int type);
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void cancelSearchDefault();
    void galleryAlbumUpdated();

    // Switching children: with a Back step, and its delayed half.
    void showViewController(PCMediaViewController* show, PCMediaViewController* hidden);
    void showViewController(PCMediaViewController* show);
    void createPhotoViewController();

    // PCGroupViewControllerDelegate
    void groupBrowserViewExpand(PCGroupViewController* page, const PCGroupContentPtr& group) override;
    void groupListViewExpand(PCGroupViewController* page, const PCGroupContentPtr& group) override;
    void openGroupItem(PCGroupViewController* page, const PCGroupContentPtr& group,
                       const PCGalleryContentPtr& item) override;
    // Shows the placeholder while no album holds a photo.
    void updateAlbum() override;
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
    // A movie that can be played: opens, has no error and, here, a length.
    bool openVideo(const PCGalleryContentList& videos, qsizetype index, bool centred);
    void backOnceLater();
    void leaveVideo();

    PCGalleryAlbumViewControllerDelegate* m_galleryAlbumDelegate = nullptr;
    std::shared_ptr<PCGalleryAlbumGroupViewController> m_albumGroupViewController;
    std::shared_ptr<PCMediaViewController> m_contentsViewController;
    std::shared_ptr<PCMediaViewController> m_photoViewController;
    std::shared_ptr<PCMediaViewController> m_videoViewController;
    std::shared_ptr<PCMediaEmptyLibraryViewController> m_noAlbumViewController;
    QPointer<PCMediaViewController> m_activeViewController;
    QList<int> m_lastSelectGroupArray;
    bool m_isBackView = false;
    int m_lastSelectedGroupType = 0;
    bool m_backPending = false;
    QPointer<PCMediaViewController> m_beforeVideo;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
