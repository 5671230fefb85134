#pragma once
// The gallery's album sub-page. It stacks its album groups, the contents of
// one album, the photo viewer, the video page and the empty-library
// placeholder, one of them on show; every switch is one Back step, and a
// stack of levels tells it which child to show again when the user comes
// back to the gallery with Back.
#include "OBLNotificationCenter.h"
#include "PCGalleryAlbumGroupViewController.h"
#include "PCGalleryStackViewController.h"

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

class PCGalleryAlbumViewController : public PCGalleryStackViewController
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

    PCGalleryAlbumGroupViewController* albumGroupViewController() const { return m_albumGroupViewController.get(); }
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

    // What the gallery page asks.
    void edit();
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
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

    // PCGalleryVideoControllerDelegate
    void videoFinishPlaying(PCGalleryVideoController* page) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    PCGroupViewController* groupPage() const override { return m_albumGroupViewController.get(); }

private:
    // A movie that can be played: opens, has no error and, here, a length.
    bool openVideo(const PCGalleryContentList& videos, qsizetype index, bool centred);

    PCGalleryAlbumViewControllerDelegate* m_galleryAlbumDelegate = nullptr;
    std::shared_ptr<PCGalleryAlbumGroupViewController> m_albumGroupViewController;
    std::shared_ptr<PCMediaEmptyLibraryViewController> m_noAlbumViewController;
    QList<int> m_lastSelectGroupArray;
    bool m_isBackView = false;
    int m_lastSelectedGroupType = 0;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
