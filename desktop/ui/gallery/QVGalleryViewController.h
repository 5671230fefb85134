#pragma once
// The gallery page of the library on this computer: its albums or its
// timeline (events, days, months or years) as a grid, chosen by level 2 of
// the view path. Its phone actions, menus and selection keeping live in
// QVGalleryViewControllerDevice.cpp and QVGalleryViewControllerMenus.cpp.
//
// The page is the query observer of its grid: reports arrive on the query's
// thread, and every change to views goes to the main thread. The page takes
// no lock of its own; the shared selection model has its own.
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCMediaEmptyViewController.h"
#include "PCMediaOperation.h"
#include "QVAlbumTargetMenus.h"
#include "QVCollectionViewDataSource.h"
#include "QVDropPages.h"

#include <QPointer>
#include <QVariant>

#include <atomic>
#include <memory>

class OBLEvent;
class PCMediaEmptyLibraryViewController;
class PCPhotoAlbum;
class PCPhotoAlbumGroup;
class PCPopupMenu;
class PCPopupMenuButton;
class QLabel;
class QMenu;
class QVAlbumContent;
class QVAlbumsCVDataSource;
class QVAlbumsCVUIConfigure;
class QVAlbumsCVUILogic;
class QVCollectionViewController;
class QVCollectionViewControllerUIConfigure;
class QVCollectionViewControllerUILogic;
class QVTimelineCVDataSource;
class QVTimelineCVUIConfigure;
class QVTimelineCVUILogic;

class QVGalleryViewController : public OBLViewController,
                                public QVGalleryDropPage,
                                public QVCollectionViewDataSourceObserver,
                                public PCMediaImportDelegate
{
    Q_OBJECT
public:
    enum Category : int { CategoryAlbums = 0, CategoryTimeline = 1 };
    // Tags of the context menu's album submenus.
    static constexpr int newLibraryAlbumTag = QVAlbumTargetMenus::newLibraryAlbumTag;
    static constexpr int newPhoneAlbumTag = QVAlbumTargetMenus::newPhoneAlbumTag;
    static constexpr int groupAlbumFirstTag = QVAlbumTargetMenus::groupAlbumFirstTag;

    QVGalleryViewController();
    ~QVGalleryViewController() override;

    // The gallery page in the centre of the window; null when another page is.
    static std::shared_ptr<QVGalleryViewController> centreGalleryPage();

    // 0 albums, 1 timeline.
    int category() const override { return m_category.load(); }
    // 0 event, 1 day, 2 month, 3 year.
    int groupByType() const { return m_groupByType.load(); }
    QVDropCollectionController* collectionVC() override;
    QVCollectionViewController* collectionViewController() const { return m_collectionVC.get(); }
    const std::shared_ptr<QVAlbumsCVDataSource>& albumsCVDataSource() const { return m_albumsCVDataSource; }
    const std::shared_ptr<QVAlbumsCVUIConfigure>& albumsCVUIConfigure() const { return m_albumsCVUIConfigure; }
    const std::shared_ptr<QVAlbumsCVUILogic>& albumsCVUILogic() const { return m_albumsCVUILogic; }
    const std::shared_ptr<QVTimelineCVDataSource>& timelineCVDataSource() const { return m_timelineCVDataSource; }
    const std::shared_ptr<QVTimelineCVUIConfigure>& timelineCVUIConfigure() const { return m_timelineCVUIConfigure; }
    const std::shared_ptr<QVTimelineCVUILogic>& timelineCVUILogic() const { return m_timelineCVUILogic; }
    const std::shared_ptr<PCMediaEmptyLibraryViewController>& noGalleryVC() const { return m_noGalleryVC; }
    bool isFirstLanch() const { return m_isFirstLanch.load(); }

    // The outlets; null before the view loads.
    QWidget* actionBarView() const;
    QWidget* mediaContentView() const;
    PCPopupMenuButton* categoryBtn() const;
    PCPopupMenuButton* groupByBtn() const;
    QLabel* noItemLabel() const;
    QMenu* categoryMenu() const;
    QMenu* groupByMenu() const;

    // --- Life cycle and navigation (main thread) -----------------------------
    // Shows the category and grouping of the current view path; false
    // without one.
    bool setViewPath() override;
    QString viewPath() const override { return {}; }
    void viewCtrlWillDisappear() override;
    // The two pop-up menus' choices: they only rewrite level 2 of the path.
    void switchCategory(int tag);
    void switchGroupBy(int tag);
    void showCategoryAlbum();
    void showCategoryTimeline(const QString& groupBy);
    void cleanCV();
    // The empty view's button: the gallery display settings.
    void importSetting() override;

    // --- Query reports (any thread) -------------------------------------------
    void queryStarted(QVCollectionViewDataSource*) override {}
    void queryResultUpdated(QVCollectionViewDataSource* dataSource) override;
    void queryEnded(QVCollectionViewDataSource* dataSource) override;
    void queryCanceled(QVCollectionViewDataSource* dataSource) override;
    // Whether the library holds nothing for the category; the empty view
    // follows on the main thread.
    bool checkEmpty();
    // The category's title counting its items; null for no category.
    QString getCategoryTitle();
    void updateCategoryTitle(const QString& title);

    bool search(const QString& text) override;
    bool cancelSearch() override;

    // --- Deleting and renaming (main thread) ---------------------------------
    // The action list's buttons: 0 delete, 1 rename; later on the main queue.
    void doAction(quint64 actionCode) override;
    void removeInGalleryAlbum();
    void renameInGalleryAlbum() {}
    void removeInGalleryTimeline();
    void renameInGalleryTimeline();
    // {"eventUUIDSArray": the selected events' IDs, "galleryGroupArray":
    // their group descriptions}.
    QVariantMap selectedEventGroupArray() const;
    // Asks, then removes the events' items and the events. Refused (a box,
    // nothing removed) while the event maker works.
    bool removeEventGroup(const QVariantMap& selection);
    bool isEventLink(const QStringList& eventIDs) const;
    // The name dialog; null when cancelled.
    QString createNewAlbumOrEvent(const QString& name, int type);

    // --- Phone actions (main thread) -------------------------------------------
    // The cells' on-phone indicators: send or remove the cell's entry, or the
    // whole selection when the entry is selected.
    void galleryAlbumItemsAddToDevice(const std::shared_ptr<QVAlbumContent>& entry);
    void galleryAlbumItemsRemoveFromDevice(const std::shared_ptr<QVAlbumContent>& entry);
    void galleryTimelineItemsAddToDevice(const std::shared_ptr<OBLEvent>& event);
    void galleryTimelineItemsRemoveFromDevice(const std::shared_ptr<OBLEvent>& event);
    // Any thread: the library files of the groups whose on-phone status is
    // mapType (0 not on the phone, 1 on it), each file once.
    static PCMediaOperation::UserData getUpdateArray(const PCMediaOperation::GalleryGroups& groups, int mapType);
    // Waits until the sends and removals handed to the background have been
    // handed on; tests.
    static void waitForBackgroundWork();

    // --- On-phone indicators (any thread) ---------------------------------------
    void updateWholeMapStatus();
    void updatePartialMapStatus();
    void updateEventWholeMapStatus();
    void updateEventPartialMapStatus();
    void refreshWholeMapStatus_AlbumVC();
    void refreshWholeMapStatus_TimelineVC();

    // --- Menus (main thread) ------------------------------------------------------
    // The cells' right-click menu; the caller owns it.
    std::unique_ptr<PCPopupMenu> contextMenu();
    std::unique_ptr<QMenu> albumMenu();
    std::unique_ptr<QMenu> albumMenuForThisComputerUnderPhone(const std::shared_ptr<PCPhotoAlbumGroup>& group,
                                                             const QString& clickAlbumId);
    std::unique_ptr<QMenu> phoneAlbumMenu();
    // The menus' commands: a tag of the album menus and the album chosen
    // (none for the new-album items).
    void addToAlbum(int tag, const std::shared_ptr<PCPhotoAlbum>& album);
    void addToPhoneAlbum(int tag, const std::shared_ptr<PCPhotoAlbum>& album);
    void showFile();
    // The menu's Delete, and the grids' Delete key: later on the main queue.
    void removeFromDisk();
    qint64 selectedGroupsCount() const;
    qint64 selectedGroupsContentsCount() const;

    // --- Selection (any thread) -----------------------------------------------------
    void updateGallerySelectCenter();
    void updateGalleryAlbumSC();
    void updateGalleryTimelineSC();
    // Keeps of the selection the groups on show, in their order.
    void setSelectCenter(const QList<std::shared_ptr<QVAlbumContent>>& albums);
    void setSelectCenter(const QList<std::shared_ptr<OBLEvent>>& events);
    void refreshSelectUI();

    // --- Notifications ----------------------------------------------------------------
    void notifyMakeAutoEventDone(const OBLNotification& notification) override;
    void notifyAutoEventNameUpdated(const OBLNotification& notification) override;
    void notifyMakeAutoEventCanceld(const OBLNotification& notification) override;
    void notifyAutoEventStored(const OBLNotification& notification) override;
    void notifyMakeEventDone(const OBLNotification& notification) override;
    void notifyRenameEvent(const OBLNotification& notification) override;
    void notifyGalleryRefreshed(const OBLNotification& notification) override;
    void notifyGalleryAlbumCreated(const OBLNotification& notification) override;
    void notifyGalleryAlbumRemoved(const OBLNotification& notification) override;
    void notifyMediaRefreshed(const OBLNotification& notification) override;
    void notifyNaviMediaRefreshed(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;
    void notifyUpdateAllMediasMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePartialMapStatus(const OBLNotification& notification) override;
    void notifyUpdateAllEventMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePartialEventMapStatus(const OBLNotification& notification) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A pick in the library album menus adds the selection, while the page lives.
    QVAlbumTargetMenus::Pick toAlbum();
    void initCategoryButton();
    void initGroupByButton();
    void updateCategoryHighlight();
    void updateGroupByHighlight();
    void rewriteLevel2(const QString& key, const QString& value);
    void installGrid(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                     std::shared_ptr<QVCollectionViewControllerUIConfigure> configure,
                     std::shared_ptr<QVCollectionViewControllerUILogic> logic);
    void refreshDS(QVCollectionViewDataSource* dataSource);
    void queryFinished(QVCollectionViewDataSource* dataSource);
    qsizetype currentItemCount();
    // Main thread.
    void showGrid();
    void updateEmptyView(bool empty);
    void keepEmptyViewOnTop();
    void fitToContent(QWidget* child) const;
    void showSecondTip();
    // The selection's keys in the grid's order; the page's on-phone work.
    void setSelectCenterKeys(const QStringList& keysInOrder);
    struct Transfer
    {
        const char* messageKey;
        int operation;
        int mapType;
        int groupType;
        const char* log; // albums only
        bool send;
    };
    void transferGroups(const PCMediaOperation::GalleryGroup& clicked, const Transfer& transfer);
    static bool refusedWhileBusy(const char* messageKey);

    QPointer<QWidget> m_actionBarView;
    QPointer<QWidget> m_mediaContentView;
    QPointer<PCPopupMenuButton> m_categoryBtn;
    QPointer<PCPopupMenuButton> m_groupByBtn;
    QPointer<QLabel> m_noItemLabel;
    QPointer<PCPopupMenu> m_categoryMenu;
    QPointer<PCPopupMenu> m_groupByMenu;
    std::atomic<int> m_category{CategoryTimeline};
    std::atomic<int> m_groupByType{0};
    std::atomic<bool> m_isFirstLanch{false};
    std::shared_ptr<QVCollectionViewController> m_collectionVC;
    std::shared_ptr<QVAlbumsCVDataSource> m_albumsCVDataSource;
    std::shared_ptr<QVAlbumsCVUIConfigure> m_albumsCVUIConfigure;
    std::shared_ptr<QVAlbumsCVUILogic> m_albumsCVUILogic;
    std::shared_ptr<QVTimelineCVDataSource> m_timelineCVDataSource;
    std::shared_ptr<QVTimelineCVUIConfigure> m_timelineCVUIConfigure;
    std::shared_ptr<QVTimelineCVUILogic> m_timelineCVUILogic;
    std::shared_ptr<PCMediaEmptyLibraryViewController> m_noGalleryVC;
    // Work for the main thread, dropped once the page has gone.
    OBLMainThreadHops m_hops;
};
