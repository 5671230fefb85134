#pragma once
// The gallery's album groups page: the library's photo albums as tiles or
// as a list, in one of three orders, with the album count above them.
#include "PCGalleryContent.h"
#include "PCGroupContent.h"
#include "PCMediaViewController.h"

#include <QPointer>

class PCGroupListViewController;
class PCGroupTileViewController;

class PCGroupViewControllerDelegate
{
public:
    virtual ~PCGroupViewControllerDelegate() = default;
    virtual void groupBrowserViewExpand(PCMediaViewController*, const PCGroupContentPtr&) {}
    virtual void groupListViewExpand(PCMediaViewController*, const PCGroupContentPtr&) {}
    virtual void openGroupItem(PCMediaViewController*, const PCGroupContentPtr&, const PCGalleryContentPtr&) {}
    virtual void updateAlbum() {}
    virtual void updateGalleryLibrary() {}
    virtual void grid_list(int) {}
};

class PCGalleryAlbumGroupViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCGalleryAlbumGroupViewController();
    ~PCGalleryAlbumGroupViewController() override;

    PCGroupViewControllerDelegate* groupDelegate() const { return m_groupDelegate; }
    void setGroupDelegate(PCGroupViewControllerDelegate* delegate) { m_groupDelegate = delegate; }
    qint64 groupType() const { return m_groupType; }
    void setGroupType(qint64 type) { m_groupType = type; }
    PCGroupTileViewController* tileViewController() const { return m_tileViewController.get(); }
    PCGroupListViewController* listViewController() const { return nullptr; }
    void reloadGroupView(qint64 type);
    void setDisplayMode(qint64) {}
    void cancelSearchDefault();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCGroupViewControllerDelegate* m_groupDelegate = nullptr;
    qint64 m_groupType = 0;
    std::shared_ptr<PCGroupTileViewController> m_tileViewController;
};
