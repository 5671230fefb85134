#pragma once
// The music browser of the library: artists, albums, songs, playlists or
// genres, chosen with the group button at the top, whose title counts what
// the grouping shows. The groupings of groups show a grid of tiles made for
// each showing; the songs grouping shows the shared songs page. Every
// change of grouping goes through the view path (level 2, key "64").
//
// The page is the query observer of its grid and the data-source delegate
// of the songs page: their reports arrive on the query's thread, and every
// change to views goes to the main thread. It also acts on the groups the
// user picked (context menu, play, playlists, information, deletion, the
// on-phone indicators, sending to and removing from the phone) and follows
// the library, playlist and on-phone notifications.
#include "OBLViewController.h"
#include "PCMediaEmptyViewController.h"
#include "PCMusicContent.h"
#include "QVCVDataSourceDelegate.h"
#include "QVCollectionViewController.h"
#include "QVDropPages.h"
#include "QVMusicGroupContent.h"

#include <QPointer>

#include <any>
#include <atomic>
#include <memory>
#include <optional>

class OBLNotification;
class PCMediaEmptyLibraryViewController;
class PCMediaEmptyViewController;
class PCMediaFile;
class PCPopupMenu;
class PCPopupMenuButton;
class QAction;
class QLabel;
class QMenu;
class QVArtistsCVDataSource;
class QVArtistsCVUIConfigure;
class QVArtistsCVUILogic;
class QVMusicGroupCVDataSource;
class QVGenreCVDataSource;
class QVGenreCVUIConfigure;
class QVGenreCVUILogic;
class QVMusicUniversalDataSource;
class QVSongViewController;
struct PCPartialMapChange;

class QVMusicViewController : public OBLViewController,
                              public QVMusicDropPage,
                              public QVCollectionViewDataSourceObserver,
                              public QVCVDataSourceDelegate,
                              public PCMediaImportDelegate
{
    Q_OBJECT
public:
    // What the browser lists now.
    enum GroupType : int { GroupArtists = 0, GroupAlbums = 1, GroupSongs = 2, GroupPlaylists = 3, GroupGenres = 4 };
    // Tags of the context menu's playlist submenus.
    static constexpr int newLibraryPlaylistTag = 1000;
    static constexpr int newPhonePlaylistTag = 2000;

    QVMusicViewController();
    ~QVMusicViewController() override;

    // The music page in the centre of the window; null when another page is.
    static std::shared_ptr<QVMusicViewController> centreMusicPage();

    // The outlets; null before the view loads.
    QWidget* actionBarView() const;
    PCPopupMenuButton* groupButn() const;
    QWidget* mediaContentView() const;
    QLabel* noItemLabel() const;

    QVCollectionViewController* collectionVC() override { return m_collectionVC.get(); }
    QVSongDropTarget* songVC() override;
    const std::shared_ptr<QVSongViewController>& songViewController() const { return m_songVC; }
    const std::shared_ptr<QVArtistsCVDataSource>& artistsCVDataSource() const { return m_artistsCVDataSource; }
    const std::shared_ptr<QVArtistsCVUIConfigure>& artistsCVUIConfigure() const { return m_artistsCVUIConfigure; }
    const std::shared_ptr<QVArtistsCVUILogic>& artistsCVUILogic() const { return m_artistsCVUILogic; }
    const std::shared_ptr<QVGenreCVDataSource>& genreCVDataSource() const { return m_genreCVDataSource; }
    const std::shared_ptr<QVGenreCVUIConfigure>& genresCVUIConfigure() const { return m_genresCVUIConfigure; }
    const std::shared_ptr<QVGenreCVUILogic>& genresCVUILogic() const { return m_genresCVUILogic; }
    const std::shared_ptr<PCMediaEmptyLibraryViewController>& noMusicVC() const { return m_noMusicVC; }
    const std::shared_ptr<PCMediaEmptyViewController>& noplaylistVC() const { return m_noplaylistVC; }

    int currentGroupType() const override { return m_currentGroupType.load(); }
    void setCurrentGroupType(int type) { m_currentGroupType.store(type); }
    bool isFirstShow() const { return m_isFirstShow.load(); }
    void setIsFirstShow(bool value) { m_isFirstShow.store(value); }

    // --- Life cycle, navigation and the group button (main thread) ---------
    // Shows the grouping of the current view path; false without one.
    bool setViewPath() override;
    // Makes the grouping the view path's (level 2, key "64").
    void setViewPath(int groupType);
    // The group menu's choice.
    void switchGroup(int tag);
    void showMac();
    void showMusicViewController();
    void loadSongVC();
    void loadArtistOrAlbumVC();
    void loadGenceOrPlaylistVC();
    void deallocMusicMV();
    void viewCtrlWillAppear() override;
    void viewCtrlWillDisappear() override;
    // The tab bar's shared library lists; null without a tab bar.
    static std::shared_ptr<QVMusicUniversalDataSource> getUniversalDS();

    void initPopupMenuButton();
    // The menu text of a grouping; null for other types.
    static QString groupDescriptor(qint64 groupType);
    // The view-path value of a grouping and back.
    static QString categoryForGroupType(int groupType);
    static int groupTypeForCategory(const QString& category);
    void updateMenuHighlight(int groupType);
    void refreshGroupTitle();
    // The group button's menu.
    QMenu* groupMenu() const;

    // --- Selection (any thread) ---------------------------------------------
    void updateMusicSelectCenter();
    void updateMusicArtistOrAlbumSC();
    void updateMusicGenreOrPlaylistSC();
    void updateMusicSongsSC();
    void setSelectCenter(const QVMusicGroupList& groups);
    void setNonGroupSelectCenter(const PCMusicContentList& songs);
    void refreshSelectUI();
    qint64 selectedGroupsContentsCount() const;

    // --- Menus (main thread) -------------------------------------------------
    // The tile's context menu. Its items act on the selection as it was
    // when the menu was built; the caller owns the menu.
    std::unique_ptr<PCPopupMenu> contextMenu();
    // The library and phone playlist submenus, for that selection.
    std::unique_ptr<QMenu> playlistMenu(const QVariantList& selection);
    std::unique_ptr<QMenu> phonePlaylistMenu(const QVariantList& selection);
    // A right click on a tile: selects it unless it is selected, then opens
    // the context menu at the event.
    void showContextMenuForGroup(const QVMusicGroupContentPtr& group, QWidget* over, const QEvent* event);
    // The context menu open now (tests inspect it); null when none is.
    PCPopupMenu* openContextMenu() const;

    // Menu actions; a missing selection means the current one.
    void playGroup(const std::optional<QVariantList>& selection = std::nullopt);
    // tag newLibraryPlaylistTag makes a new playlist; other tags add to
    // playlistID.
    void addToPlaylist(int tag, const QString& playlistID, const std::optional<QVariantList>& selection = std::nullopt);
    // tag newPhonePlaylistTag asks for a new phone playlist's name.
    void addToPhonePlaylist(int tag, const QString& playlistName,
                            const std::optional<QVariantList>& selection = std::nullopt);
    void getInfo(const std::optional<QVariantList>& selection = std::nullopt);
    void removeFromDisk(const std::optional<QVariantList>& selection = std::nullopt);
    void updateCellVCHover();

    // The library songs of the selected groups (the selection's keys).
    using MediaFiles = QList<std::shared_ptr<PCMediaFile>>;
    void getMusicArtists(MediaFiles& songs, const QStringList& keys) const;
    void getMusicAlbums(MediaFiles& songs, const QStringList& keys) const;
    void getMusicGenres(MediaFiles& songs, const QStringList& keys) const;
    void getMusicPlaylists(MediaFiles& songs, const QStringList& keys) const;

    // --- On-phone status and transfers ---------------------------------------
    void updateWholeMapStatus();
    void updatePlaylistMapStatus();
    void updatePartialMapStatus(const PCPartialMapChange& changes);
    void refreshWholeMapStatus_ArtistOrAlbumVC();
    void refreshWholeMapStatus_GenceOrPlaylistVC();
    // The clicked tile's group goes to the phone, or leaves it, with the
    // other selected groups when it is among them.
    void musicItemsAddToDevice(const QVMusicGroupContentPtr& group);
    void musicItemsRemoveFromDevice(const QVMusicGroupContentPtr& group);
    // The library songs of the groups whose on-phone status is mapType
    // (every member of a playlist).
    MediaFiles getUpdateArray(const QVMusicGroupList& groups, qint64 mapType) const;
    // 0 artist, 1 album, 2 playlist, 3 genre for the transfer operations.
    static int getDeviceIndictorOpTypeFromGroup(int groupType);

    // --- Data events ----------------------------------------------------------
    void queryStarted(QVCollectionViewDataSource*) override {}
    void queryResultUpdated(QVCollectionViewDataSource* dataSource) override;
    void queryEnded(QVCollectionViewDataSource* dataSource) override;
    void queryCanceled(QVCollectionViewDataSource* dataSource) override;
    void updateDataSource(QVTableViewDataSoure* dataSource) override;
    void refreshDS();
    void selectFirstRow();
    // Whether the part of the library the grouping shows is empty; the
    // empty views follow on the main thread.
    bool checkEmpty();
    bool search(const QString& text) override;
    bool cancelSearch() override;
    void importSetting() override;

    void notifyMusicRefreshed(const OBLNotification& notification) override;
    void notifyMediaRefreshed(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;
    void notifyMediaRemovedFromPlayist(const OBLNotification& notification) override;
    void notifyMediaAddToPlayist(const OBLNotification& notification) override;
    void notifyCreatedPlaylist(const OBLNotification& notification) override;
    void notifyImportPlaylistFinished(const OBLNotification& notification) override;
    void notifyRemovedPlaylist(const OBLNotification& notification) override;
    void notifyUpdateAllMediasMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePartialMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePlaylistMapStatus(const OBLNotification& notification) override;

    // Waits until the page's background work (adding to playlists, song
    // information, sends and removals) has finished; tests.
    static void waitForBackgroundWork();

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Work for the main thread through its own queue (where the grid's
    // reload of the same report is queued just before), dropped once the
    // page has gone; onMainThread runs it at once when already there.
    void later(std::function<void()> work);
    void onMainThread(std::function<void()> work);
    // The list the child shows now, counted; -1 when there is no child.
    qsizetype childListCount() const;
    QWidget* childView() const;
    // Main thread: the child's view in the content area when its list has
    // items, else (when asked) the no-items label.
    void showChildContent(bool showNoItemsWhenEmpty);
    void updateEmptyViews(bool empty);
    void queryFinished(QVCollectionViewDataSource* dataSource);
    // Sending and removing share every step but these.
    struct Transfer
    {
        const char* messageKey;
        int operation;
        qint64 mapStatus;
        const char* log;
        bool send;
    };
    void transferGroups(const QVMusicGroupContentPtr& clicked, const Transfer& transfer);
    // A running task that allows no transfer beside it refuses with a box.
    static bool refusedWhileBusy(const char* messageKey);
    void playlistMutation(const OBLNotification& notification,
                          void (QVGenreCVDataSource::*hook)(const OBLNotification*));
    void refreshMutation(const OBLNotification& notification,
                         void (QVMusicGroupCVDataSource::*hook)(const OBLNotification*));
    void fitToContent(QWidget* child) const;

    QPointer<QWidget> m_actionBarView;
    QPointer<PCPopupMenuButton> m_groupButn;
    QPointer<QWidget> m_mediaContentView;
    QPointer<QLabel> m_noItemLabel;
    std::shared_ptr<QVCollectionViewController> m_collectionVC;
    std::shared_ptr<QVArtistsCVDataSource> m_artistsCVDataSource;
    std::shared_ptr<QVArtistsCVUIConfigure> m_artistsCVUIConfigure;
    std::shared_ptr<QVArtistsCVUILogic> m_artistsCVUILogic;
    std::shared_ptr<QVGenreCVDataSource> m_genreCVDataSource;
    std::shared_ptr<QVGenreCVUIConfigure> m_genresCVUIConfigure;
    std::shared_ptr<QVGenreCVUILogic> m_genresCVUILogic;
    std::shared_ptr<QVSongViewController> m_songVC;
    std::atomic<int> m_currentGroupType{GroupArtists};
    std::shared_ptr<PCMediaEmptyLibraryViewController> m_noMusicVC;
    std::shared_ptr<PCMediaEmptyViewController> m_noplaylistVC;
    std::atomic<bool> m_isFirstShow{false};
    QPointer<PCPopupMenu> m_groupMenu;
    QPointer<PCPopupMenu> m_openContextMenu;
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
