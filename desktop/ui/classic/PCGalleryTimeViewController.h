#pragma once
// The gallery's event (time) sub-page. It stacks its event list, the
// contents of one event, the photo viewer, the video page and the
// empty-library placeholder, one of them on show; every switch is one Back
// step. It keeps no levels: leaving the page drops every child, and the next
// visit starts again at the event list.
#include "OBLNotificationCenter.h"
#include "PCGalleryStackViewController.h"
#include "PCGalleryTimeGroupViewController.h"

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

class PCGalleryTimeViewController : public PCGalleryStackViewController
{
    Q_OBJECT
public:
    PCGalleryTimeViewController();
    ~PCGalleryTimeViewController() override;

    // The gallery page makes this page from the group page's interface file.
    static QString nibName() { return QStringLiteral("PCGroupViewController"); }

    PCGalleryTimeViewControllerDelegate* galleryTimeDelegate() const { return m_galleryTimeDelegate; }
    void setGalleryTimeDelegate(PCGalleryTimeViewControllerDelegate* delegate) { m_galleryTimeDelegate = delegate; }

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

    // What the gallery page asks.
    void edit();
    void updateEventMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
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

    // PCGalleryVideoControllerDelegate
    void videoFinishPlaying(PCGalleryVideoController* page) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    PCGroupViewController* groupPage() const override { return m_timeGroupViewController.get(); }

private:
    void openContents(const PCGroupContentPtr& group, bool load);
    bool openVideo(const PCGalleryContentList& videos, qsizetype index, bool centred);
    void dropChild(std::shared_ptr<PCMediaViewController>& child);

    PCGalleryTimeViewControllerDelegate* m_galleryTimeDelegate = nullptr;
    std::shared_ptr<PCGalleryTimeGroupViewController> m_timeGroupViewController;
    std::shared_ptr<PCMediaEmptyLibraryViewController> m_noGalleryViewController;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
