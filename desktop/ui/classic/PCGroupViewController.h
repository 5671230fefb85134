#pragma once
// The older window tree's group view switcher: one set of groups (albums,
// events, playlists, music albums, genres, artists) shown either as tiles
// or as a list of rows. Each form is made on first need inside the page's
// container and kept; the inactive one is only hidden. A switch the user
// makes is one step on the tree's Back stack, so Back returns to the form
// shown before. The album and time group pages derive from this page and
// override its hooks.
//
// Main thread only.
#include "PCGroupListViewController.h"
#include "PCGroupTileViewController.h"
#include "PCGroupContainerView.h"
#include "PCMediaViewController.h"
#include "PCPopupMenuButton.h"

#include <QLabel>
#include <QPointer>

#include <chrono>
#include <memory>

class PCGalleryGroupViewController;
class PCGalleryListViewController;
class PCGroupViewController;

// Every call is optional; the defaults do nothing. grid_list is asked only
// of a delegate that answers it (answersGridList). Not retained.
class PCGroupViewControllerDelegate
{
public:
    virtual ~PCGroupViewControllerDelegate() = default;
    virtual void groupBrowserViewExpand(PCGroupViewController*, const PCGroupContentPtr&) {}
    virtual void groupListViewExpand(PCGroupViewController*, const PCGroupContentPtr&) {}
    virtual void openGroupItem(PCGroupViewController*, const PCGroupContentPtr&, const PCGalleryContentPtr&) {}
    virtual void updateAlbum() {}
    virtual void updateGalleryLibrary() {}
    // 1 when the tiles are shown, 2 when the list is.
    virtual void grid_list(qint64) {}
    virtual bool answersGridList() const { return false; }
};

class PCGroupViewController : public PCMediaViewController,
                              public PCGroupListViewDelegate,
                              public PCGroupTileViewDelegate,
                              public PCMediaViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr qint64 DisplayList = 0;
    static constexpr qint64 DisplayTiles = 1;
    // The arguments of grid_list.
    static constexpr qint64 GridShown = 1;
    static constexpr qint64 ListShown = 2;
    // The second half of a switch waits for the event loop's next round.
    static constexpr std::chrono::milliseconds showDelay{10};
    static constexpr int descriptorHeight = 30;

    PCGroupViewController();
    ~PCGroupViewController() override;

    static QString nibName() { return QStringLiteral("PCGroupViewController"); }

    PCGroupViewControllerDelegate* groupDelegate() const { return m_groupDelegate; }
    void setGroupDelegate(PCGroupViewControllerDelegate* delegate) { m_groupDelegate = delegate; }
    qint64 displayMode() const { return m_displayMode; }
    // 0 or 1; other values are ignored. A form made by the switch is
    // reloaded with the group type.
    void setDisplayMode(qint64 mode);
    // Stores any mode; 0 and 1 show their form.
    void switchDisplayMode(qint64 mode);
    qint64 orderType() const { return m_orderType; }
    void setOrderType(qint64 value) { m_orderType = value; }
    qint64 groupType() const { return m_groupType; }
    void setGroupType(qint64 value) { m_groupType = value; }

    // The forms, null until needed.
    const std::shared_ptr<PCGalleryListViewController>& listViewController() const { return m_listViewController; }
    void setListViewController(std::shared_ptr<PCGalleryListViewController> controller);
    const std::shared_ptr<PCGalleryGroupViewController>& tileViewController() const { return m_tileViewController; }
    void setTileViewController(std::shared_ptr<PCGalleryGroupViewController> controller);
    const std::shared_ptr<PCMediaViewController>& activeViewController() const { return m_activeViewController; }
    void setActiveViewController(std::shared_ptr<PCMediaViewController> controller);

    // The outlets, once the view is loaded. The pop-up is the subclasses'
    // sort menu; the container's event delegate is theirs to set.
    PCPopupMenuButton* groupOrderPopup() const { return m_groupOrderPopup; }
    PCGroupContainerView* collectionViewContainer() const { return m_collectionViewContainer; }
    QLabel* groupDescriptorField() const { return m_groupDescriptorField; }

    // Reloads the shown form's groups; tiles of a named kind are sorted by
    // name.
    void reloadGroupView(qint64 type);
    // Makes the form of the current mode and stores the type, no reload.
    void reloadTimeGroupView(qint64 type);

    // A switch recorded on the Back stack; the new form appears on the
    // event loop's next round.
    void showViewController(const std::shared_ptr<PCMediaViewController>& show,
                            const std::shared_ptr<PCMediaViewController>& hidden);
    // Makes a form visible and active now.
    void showViewController(const std::shared_ptr<PCMediaViewController>& form);
    // A switch at once, not recorded.
    void swicthViewController(const std::shared_ptr<PCMediaViewController>& show,
                              const std::shared_ptr<PCMediaViewController>& hidden);

    // Page life: the base page's, and the Back steps go with the page.
    void activate() override;
    void deactivate() override;
    void restoreView() override;
    void updateBackState(int state) override;
    virtual void updateGroupDescriptor() {}

    // PCMediaViewControllerDelegate: the forms' reports go up.
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;
    // PCGroupTileViewDelegate
    void groupTileViewExpand(PCGroupTileViewController* page, const PCGroupContentPtr& group) override;
    // PCGroupListViewDelegate
    void groupListViewExpand(PCGroupListViewController* page, const PCGroupContentPtr& group) override;
    void openGroupItem(PCGroupListViewController* page, const PCGroupContentPtr& group,
                       const PCGalleryContentPtr& content) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    void _ensureTileControllerCreated();
    void _ensureListControllerCreated();

private:
    void layForm(PCMediaViewController& form);
    void removeBackSteps();

    PCGroupViewControllerDelegate* m_groupDelegate = nullptr;
    qint64 m_displayMode = DisplayTiles;
    qint64 m_orderType = 0;
    qint64 m_groupType = 0;
    std::shared_ptr<PCGalleryListViewController> m_listViewController;
    std::shared_ptr<PCGalleryGroupViewController> m_tileViewController;
    std::shared_ptr<PCMediaViewController> m_activeViewController;
    QPointer<PCPopupMenuButton> m_groupOrderPopup;
    QPointer<PCGroupContainerView> m_collectionViewContainer;
    QPointer<QLabel> m_groupDescriptorField;
};
