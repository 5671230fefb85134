#pragma once
// The navigation and action pane at the top of the left column: the area's
// navigation outline in the centre, the current page's action buttons in
// the bottom pane. For every view path it picks the buttons the page
// offers, sizes the bottom pane to them, ties each button's enabled state
// to what governs it (the shared selection, the Files page's flags, a
// detail page's state) and carries a pressed button to the page.
//
// Main thread only. The split is a process-wide singleton. The gallery's
// lists and bindings are in QVNaviActionSplitViewControllerGallery.cpp.
#include "DCSplitViewController.h"
#include "QVActionListDelegate.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

class QVActionListViewController;
class QVCheckButn;

class QVNaviActionSplitViewController : public DCSplitViewController, public QVActionListDelegate
{
    Q_OBJECT
public:
    // Action codes of the buttons.
    enum ActionCode : int {
        ActionDelete = 0,
        ActionRename = 1,
        ActionSendToPhone = 2,
        ActionRemoveFromPhone = 3,
        ActionRotateLeft = 4,
        ActionRotateRight = 5,
        ActionCrop = 6,
        ActionBestShot = 7,
        ActionCover = 8,
        ActionSaveFrame = 9,
        ActionAddFolder = 10,
    };

    QVNaviActionSplitViewController();
    ~QVNaviActionSplitViewController() override;

    static std::shared_ptr<QVNaviActionSplitViewController> sharedQVNaviActionSplitViewController();
    static std::shared_ptr<QVNaviActionSplitViewController> makeSingleton();

    // The pane that holds the navigation outline; the outline's own
    // container once the page factory makes one, an empty pane until then.
    // Replaceable (tests, the outline's own set-up).
    using NaviPaneMaker = std::function<std::shared_ptr<OBLViewController>()>;
    static void setNaviPaneMaker(NaviPaneMaker maker);
    static std::shared_ptr<OBLViewController> makeNaviPane();
    static constexpr const char* naviPaneClassName = "QVNaviBackViewController";

    // NO without a current path; else the centre's answer, after the action
    // list of the area's page is built (or the bottom pane hidden).
    bool setViewPath() override;

    void initActionVC(const QList<int>& codes);
    void configureActionListVCHeight(qsizetype count);
    void updateActionListState();
    const std::shared_ptr<QVActionListViewController>& actionListVC() const { return m_actionListVC; }
    void setActionListVC(std::shared_ptr<QVActionListViewController> list);

    // The action list's press.
    void downAction(QVCheckButn* button) override;

    // One button by hand: its binding goes, its state is set.
    void setButtonState(int code, bool enable);
    void unbindButton(QVCheckButn* button);
    // The enabled state follows that property of the source.
    void bindButton(QVCheckButn* button, QObject* source, const QByteArray& keyPath);

    // The phone status of the item a detail page shows: 1 on the phone, 0
    // not on it, -1 no usable phone, -2 no item ID.
    void actionForDeviceIndicator(int status);
    void setActionList4Photo(int status);
    void setActionList4Burst(int status);
    void setActionList4QUOVA(int status);

    // Music.
    QList<int> configureListForMusic();
    void showMusicLibrary(QList<int>& list);
    void showMusicDetail(QList<int>& list);
    void showMusicPhone(QList<int>& list);
    void updateMusicListState();
    void downInMusic(QVCheckButn* button);
    void doActionInMusicLibrary(QVCheckButn* button);
    void doActionInMusicDetail(QVCheckButn* button);
    void doActionInMusicPhone(QVCheckButn* button);
    void removeInMusicLibrary(QVCheckButn* button);
    void removeInMusicDetail(QVCheckButn* button);
    void removeInMusicPhone(QVCheckButn* button);

    // Files.
    QList<int> configureListForFiles();
    void showActionForFiles(QList<int>& list);
    void updateFilesListState();
    void downInFiles(QVCheckButn* button);

    // Gallery: the level-1 key code picks the list, the binding of its
    // buttons and the page class a press is for.
    QList<int> configureListForGallery();
    void updateGalleryListState();
    // Only a centre page of exactly the code's page class hears the press.
    void downInGallery(QVCheckButn* button);
    void configureListForGallery_DeviceMount();
    // The phone went away: a video's Send and Remove buttons go, and a photo
    // detail page's unless it is cropping.
    void configureListForGallery_DeviceVanished();
    // After a crop: the same buttons go while no phone with storage is
    // connected, then every button is bound anew.
    void configureListForGalleryCheckDevice();
    static void setButtonList4Album(QList<int>& list);
    static void setButtonList4Timeline(QList<int>& list);
    static void setButtonList4Icons(QList<int>& list);
    static void setButtonList4PhonePhoto(QList<int>& list);
    static void setButtonList4PhoneVideo(QList<int>& list);
    static void setButtonList4Photo(QList<int>& list);
    // Send to phone, only while the connected phone has storage.
    static void setButtonList4Video(QList<int>& list);
    static void setButtonList4SlomoVideo(QList<int>& list);
    static void setButtonList4Burst(QList<int>& list);
    static void setButtonList4QUOVA(QList<int>& list);

    void close() override;

#define QV_NAVI_ACTION_DECLARE_HANDDOWN(name) void name(const OBLNotification& notification) override;
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyDeviceMounted)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyDeviceVanished)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyRenameEvent)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyUpdateAllMediasMapStatus)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyUpdatePartialMapStatus)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyUpdatePlaylistMapStatus)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyUpdateAllEventMapStatus)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyMakeAutoEventDone)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyAutoEventNameUpdated)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyMakeAutoEventCanceld)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyAutoEventStored)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyGetMCPEventDone)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyGetMCPEventCanceld)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyMakeEventDone)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyGalleryRefreshed)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyMusicRefreshed)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyMediaRefreshed)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyNaviMediaRefreshed)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifySyncFinished)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyMediaRemovedFromPlayist)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyMediaAddToPlayist)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyCreatedPlaylist)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyRemovedPlaylist)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyImportPlaylistFinished)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyGalleryAlbumCreated)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyGalleryAlbumRemoved)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyAddGalleryToAlbum)
    QV_NAVI_ACTION_DECLARE_HANDDOWN(notifyWatchedFolderUpdated)
#undef QV_NAVI_ACTION_DECLARE_HANDDOWN

private:
    bool centreIsNaviPane() const;
    // Shows the list (or hides the bottom pane when it is empty).
    void showList(const QList<int>& list);
    void setActionList4Detail(int status, void (*fill)(QList<int>&));
    // The media column's centre page.
    static std::shared_ptr<OBLViewController> mediaCentre();
    static bool mediaCentreIsCropping();
    // The gallery's bindings, one button each.
    void bindButtonForAlbumOrTimeline(QVCheckButn* button);
    void bindButtonForIcon(QVCheckButn* button);
    void bindButtonForGalleryPhotoDetail(QVCheckButn* button);
    void bindButtonForGalleryBurstDetail(QVCheckButn* button);
    void bindButtonForQUOVA(QVCheckButn* button);
    void bindSaveFrameButtonForQUOVA(QVCheckButn* button);
    void removePhoneButtons();

    std::shared_ptr<QVActionListViewController> m_actionListVC;
};
