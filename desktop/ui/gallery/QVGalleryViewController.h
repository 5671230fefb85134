#pragma once
// The gallery page of the library on this computer: its albums or its
// timeline (events, days, months or years) as a grid, chosen by level 2 of
// the view path. Its phone actions, menus and selection keeping live in
// QVGalleryViewControllerDevice.cpp and QVGalleryViewControllerMenus.cpp.
#include "OBLViewController.h"
#include "QVCollectionViewDataSource.h"
#include "QVDropPages.h"

#include <memory>

class OBLEvent;
class PCPopupMenu;
class QVAlbumContent;
class QVAlbumsCVDataSource;
class QVAlbumsCVUIConfigure;
class QVAlbumsCVUILogic;
class QVCollectionViewController;
class QVTimelineCVDataSource;
class QVTimelineCVUIConfigure;
class QVTimelineCVUILogic;

class QVGalleryViewController : public OBLViewController,
                                public QVGalleryDropPage,
                                public QVCollectionViewDataSourceObserver
{
    Q_OBJECT
public:
    QVGalleryViewController();
    ~QVGalleryViewController() override;

    // The gallery page in the centre of the window; null when another page is.
    static std::shared_ptr<QVGalleryViewController> centreGalleryPage();

    // 0 albums, 1 timeline.
    int category() const override { return m_category; }
    // 0 event, 1 day, 2 month, 3 year.
    int groupByType() const { return m_groupByType; }
    QVDropCollectionController* collectionVC() override;
    QVCollectionViewController* collectionViewController() const { return m_collectionVC.get(); }
    const std::shared_ptr<QVAlbumsCVDataSource>& albumsCVDataSource() const { return m_albumsCVDataSource; }
    const std::shared_ptr<QVTimelineCVDataSource>& timelineCVDataSource() const { return m_timelineCVDataSource; }

    // The cells' on-phone indicators, main thread: send or remove the cell's
    // entry, or the whole selection when the entry is selected.
    void galleryAlbumItemsAddToDevice(const std::shared_ptr<QVAlbumContent>& entry);
    void galleryAlbumItemsRemoveFromDevice(const std::shared_ptr<QVAlbumContent>& entry);
    void galleryTimelineItemsAddToDevice(const std::shared_ptr<OBLEvent>& event);
    void galleryTimelineItemsRemoveFromDevice(const std::shared_ptr<OBLEvent>& event);

    // The cells' right-click menu.
    std::unique_ptr<PCPopupMenu> contextMenu();
    // The menu's Delete, and the grids' Delete key.
    void removeFromDisk();

private:
    int m_category = 1;
    int m_groupByType = 0;
    std::shared_ptr<QVCollectionViewController> m_collectionVC;
    std::shared_ptr<QVAlbumsCVDataSource> m_albumsCVDataSource;
    std::shared_ptr<QVAlbumsCVUIConfigure> m_albumsCVUIConfigure;
    std::shared_ptr<QVAlbumsCVUILogic> m_albumsCVUILogic;
    std::shared_ptr<QVTimelineCVDataSource> m_timelineCVDataSource;
    std::shared_ptr<QVTimelineCVUIConfigure> m_timelineCVUIConfigure;
    std::shared_ptr<QVTimelineCVUILogic> m_timelineCVUILogic;
};
