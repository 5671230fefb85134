#pragma once
// The photo and video icons of one album or event: a grid under a title
// that names the album or event with the number of icons shown, and a
// filter button that narrows the grid to one kind of icon. The filter lives
// in level 2 of the view path (key "1024"); each change of the path brings a
// new data source and a new read. The phone actions and the context menu
// live in QVPVIconsViewControllerMenus.cpp.
//
// The page is the query observer of its grid: reports arrive on the query's
// thread. There the page takes only what the data source and the shared
// selection model hand out under their locks; the grid's list, its
// selection and every view are read and changed on the main thread.
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCMediaOperation.h"
#include "QVAlbumTargetMenus.h"
#include "QVCollectionViewDataSource.h"

#include <QPointer>
#include <QVariant>

#include <atomic>
#include <memory>

class PCPhotoAlbum;
class PCPhotoAlbumGroup;
class PCPopupMenu;
class PCPopupMenuButton;
class QLabel;
class QMenu;
class QVCollectionViewController;
class QVPVIconsCVUIConfigure;
class QVPVIconsCVUILogic;
class QVPVMediaContent;

class QVPVIconsViewController : public OBLViewController, public QVCollectionViewDataSourceObserver
{
    Q_OBJECT
public:
    // The filter that shows every kind.
    static constexpr int filterAll = 5;
    // Tags of the context menu's album submenus.
    static constexpr int newLibraryAlbumTag = QVAlbumTargetMenus::newLibraryAlbumTag;
    static constexpr int newPhoneAlbumTag = QVAlbumTargetMenus::newPhoneAlbumTag;
    static constexpr int groupAlbumFirstTag = QVAlbumTargetMenus::groupAlbumFirstTag;

    QVPVIconsViewController();
    ~QVPVIconsViewController() override;

    // The icons page in the centre of the window; null when another page is.
    static std::shared_ptr<QVPVIconsViewController> centreIconsPage();
    // The view-path value of a filter (0 to 5), and back: -1 for a value
    // that is none of the six.
    static QString filterValue(int filterType);
    static int filterTypeOfValue(const QString& value);
    // The filter's menu title; null above 5.
    static QString filterDescriptor(int filterType);

    // --- Accessors (main thread) ---------------------------------------------
    const std::shared_ptr<QVCollectionViewDataSource>& dataSource() const { return m_dataSource; }
    const std::shared_ptr<QVCollectionViewDataSource>& pvIconsCVDataSource() const { return m_dataSource; }
    QVCollectionViewController* collectionVC() const { return m_collectionVC.get(); }
    const std::shared_ptr<QVPVIconsCVUIConfigure>& pvIconsCVUIConfigure() const { return m_configure; }
    const std::shared_ptr<QVPVIconsCVUILogic>& pvIconsCVUILogic() const { return m_logic; }
    const QString& name() const { return m_name; }
    int filterType() const { return m_filterType.load(); }
    bool isFirstLanch() const { return m_isFirstLanch.load(); }
    void setIsFirstLanch(bool value) { m_isFirstLanch = value; }
    // Decided by the data source's class.
    bool isAlbumPage() const;
    bool isEventPage() const;
    // The outlets; null before the view loads.
    QWidget* actionBarView() const;
    QWidget* mediaContentView() const;
    QLabel* nameLabel() const;
    PCPopupMenuButton* filterBtn() const;
    QLabel* noItemLabel() const;
    QMenu* filterMenu() const;

    // --- Life cycle and navigation (main thread) -------------------------------
    // Installs a new content; nothing for a null data source or name.
    virtual void showContent(std::shared_ptr<QVCollectionViewDataSource> dataSource, const QString& name);
    // Applies the filter of the path and places the grid; false without a
    // grid controller or a current path.
    bool setViewPath() override;
    QString viewPath() const override { return {}; }
    void viewCtrlWillDisappear() override;
    // The filter menu's choice: it only rewrites level 2 of the path.
    void switchFilter(int tag);

    // --- Query reports (any thread) -------------------------------------------------
    void queryStarted(QVCollectionViewDataSource*) override {}
    void queryResultUpdated(QVCollectionViewDataSource* dataSource) override;
    void queryEnded(QVCollectionViewDataSource* dataSource) override;
    void queryCanceled(QVCollectionViewDataSource* dataSource) override;
    // Whether the album or event still exists; falls back to the gallery
    // when it has gone. Album data still being built is unknown: no, and no
    // fallback.
    bool shouldUnDo();
    void handelPathError();

    bool search(const QString& text) override;
    bool cancelSearch() override;

    // --- Deleting (main thread) ---------------------------------------------------------
    // Only tag 0 (delete), later on the main queue.
    void doAction(quint64 actionCode) override;
    void removeInGalleryAlbum();
    void removeInGalleryTimeline();

    // --- Selection (any thread) -------------------------------------------------------------
    // The grid's whole selection (its positions and its list) into the model.
    void addMediaSelectionCenter(const QList<int>& indexes, const QVariantList& entries);
    void removeMediaSelectionCenter(const QList<std::shared_ptr<QVPVMediaContent>>& entries);
    // Keeps of the selection the entries on show, in their order.
    void setSelectCenter(const QList<std::shared_ptr<QVPVMediaContent>>& entries);
    void updateGalleryIconSelectCenter();
    // The grid's selection follows the model, on the main thread.
    void refreshSelectUI();

    // --- Phone actions and menus (main thread; QVPVIconsViewControllerMenus.cpp) ---
    // The cells' on-phone indicators: send or remove the entry, or the whole
    // selection when the entry is among it.
    void galleryIconItemsAddToDevice(const std::shared_ptr<QVPVMediaContent>& entry);
    void galleryIconItemsRemoveFromDevice(const std::shared_ptr<QVPVMediaContent>& entry);
    // Waits until the sends and removals handed to the background have been
    // handed on; tests.
    static void waitForBackgroundWork();
    // The cells' right-click menu; the caller owns it.
    std::unique_ptr<PCPopupMenu> contextMenu();
    std::unique_ptr<QMenu> albumMenu();
    std::unique_ptr<QMenu> albumMenuForThisComputerUnderPhone(const std::shared_ptr<PCPhotoAlbumGroup>& group,
                                                             const QString& clickAlbumId);
    std::unique_ptr<QMenu> phoneAlbumMenu();
    std::unique_ptr<QMenu> phoneMenu();
    void addToAlbum(int tag, const std::shared_ptr<PCPhotoAlbum>& album);
    void addToPhoneAlbum(int tag, const std::shared_ptr<PCPhotoAlbum>& album);
    void showFile();
    // The menu's Delete, and the grid's Delete key: later on the main queue.
    void removeFromDisk();
    qint64 selectedIconsCount() const;
    qint64 selectedIconsContentsCount() const;

    // --- On-phone indicators (any thread) -------------------------------------------------
    void updateWholeMapStatus();
    void refreshWholeMapStatus_IconsVC();

    // --- Notifications ------------------------------------------------------------------------
    void notifyAutoEventStored(const OBLNotification& notification) override;
    void notifyMakeEventDone(const OBLNotification& notification) override;
    void notifyGalleryRefreshed(const OBLNotification& notification) override;
    void notifyMusicRefreshed(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;
    void notifyMediaRefreshed(const OBLNotification& notification) override;
    void notifyAddGalleryToAlbum(const OBLNotification& notification) override;
    void notifyNaviMediaRefreshed(const OBLNotification& notification) override;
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
    enum class Report { Updated, Ended, Canceled };
    void answerRead(QVCollectionViewDataSource* dataSource, Report report);
    void initFilterButton();
    void updateFilterHighlight();
    void cleanGrid();
    void fitToContent(QWidget* child) const;
    void importMediaFileUpdated(const QVariant& object);
    struct Transfer
    {
        const char* messageKey;
        int operation;
        bool send;
    };
    void transferIcons(const std::shared_ptr<QVPVMediaContent>& clicked, const Transfer& transfer);
    static bool refusedWhileBusy(const char* messageKey);

    QPointer<QWidget> m_actionBarView;
    QPointer<QWidget> m_mediaContentView;
    QPointer<QLabel> m_nameLabel;
    QPointer<PCPopupMenuButton> m_filterBtn;
    QPointer<QLabel> m_noItemLabel;
    QPointer<PCPopupMenu> m_filterMenu;
    std::shared_ptr<QVCollectionViewController> m_collectionVC;
    std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
    std::shared_ptr<QVPVIconsCVUIConfigure> m_configure;
    std::shared_ptr<QVPVIconsCVUILogic> m_logic;
    QString m_name;
    std::atomic<int> m_filterType{filterAll};
    std::atomic<bool> m_isFirstLanch{false};
    // The empty album's media refresh goes once per data source: the
    // refresh re-reads the album, which would post it again.
    std::atomic<bool> m_mediaRefreshPosted{false};
    // Work for the main thread, dropped once the page has gone.
    OBLMainThreadHops m_hops;
};
