#pragma once
// The right-hand column of the main window: the page the view path asks for
// in its centre pane, the shared player pane below it. Applying a view path
// here picks the centre page by area (level 0: 1 Home, 2 Music, 4 Gallery,
// 8 Files) and by the OR of the level-1 keys, makes the page (anew, or kept
// while the path stays on it) and repairs the path when what it names is
// gone: corrections are not recorded for undo and are applied later on the
// main thread; during an undo or redo none is made and the branch answers NO.
//
// Main thread only. The split is a process-wide singleton.
#include "DCSplitViewController.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class QVMediaSplitViewController : public DCSplitViewController
{
    Q_OBJECT
public:
    QVMediaSplitViewController();
    ~QVMediaSplitViewController() override;

    static std::shared_ptr<QVMediaSplitViewController> sharedQVMediaSplitViewController();
    static std::shared_ptr<QVMediaSplitViewController> makeSingleton();

    // The player pane below, then the area's branch, then the centre page's
    // own answer. NO without a current path.
    bool setViewPath() override;
    bool setViewPathForHome();
    bool setViewPathForMusic();
    bool setViewPathForGallery();
    // Always YES: the tab bar lets the Files area in only with a usable phone.
    bool setViewPathForFiles();

    // Home pages.
    void showHomeSummaryForMac();
    void showHomeTransferForMac();
    void showHomeSettingForMac();
    void showPeopleSettingForMac();
    void showCalendarSettingForMac();
    void showBookmarkSettingForMac();

    // Music pages. Types of a music group: 0 artist, 1 album, 3 playlist,
    // 4 genre.
    void initMusicVC();
    void showMusicForMac();
    void showMusicPhoneView();
    void showMusicDisplaySettingForMac();
    void showMusicSyncSettingForMac();
    bool showMusicDetail(int type);
    void initMusicDetailWithType(int type, const QString& contentId);
    void showMusicForArtists(const QString& contentId);
    void showMusicForAlbums(const QString& contentId);
    void showMusicForGenres(const QString& contentId);
    void showMusicForPlaylists(const QString& contentId);
    // Whether the group still exists in the library; a playlist always does
    // (its page counts what is left of it). The music detail page asks too.
    bool checkMusicViewPath(int type, const QString& contentID);
    // Whether a song of the library has that artist (0), album (1) or genre
    // (4), exactly; NO for another type.
    bool checkNonPlaylistIsExist(const QString& name, int contentType);
    bool checkPlaylistIsExist(const QString& playlistID);

    // Files pages. Storage types: 1 internal, 2 external.
    void showFilesView();
    void showFiles(int storageType);
    void showFilesForMac(int storageType);
    void showFilesSyncSettingForMac();

    // Gallery pages.
    void showGallery();
    void showGalleryIcons();
    void showGalleryForMac();
    void showGalleryPhoneView();
    void showGalleryDisplaySettingForMac();
    void showGallerySyncSettingForMac();
    bool showGalleryForAlbum();
    bool showGalleryForEvent();
    bool showLocalPhotoBurstQuova();
    bool showLocalVideo();
    bool showPhonePhoto();
    // Drops the failed video (isVideo) or highlight video from level 1: the
    // key it was opened with and its ID.
    void errorPathInVideoOrQuova(bool isVideo, const QString& mediaID);

    // The weekly firmware-version check of the carrier phones, and its
    // upgrade prompt.
    void weeklyCheckDeviceVersion();
    void dlShowMessageBox();
    // What the upgrade prompt shows for the carrier registry's rows; none
    // when no phone has an upgrade.
    struct UpgradePrompt
    {
        QString title;
        int style = 0;
        QString message;
        QString okButnTitle; // the cut form only
        QString toolTip;     // the cut form only: every phone named
        bool cut = false;
    };
    static std::optional<UpgradePrompt> upgradePrompt(const QVariantList& devices);

    // Stops the music player of the player pane.
    void stopMusicPlaying();

    // Passed on to the centre page and the player pane, or to the top pane
    // (never set here) and the centre page.
#define QV_MEDIA_SPLIT_DECLARE_HANDDOWN(name) void name(const OBLNotification& notification) override;
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyDeviceMounted)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyDeviceVanished)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyMakeAutoEventDone)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyAutoEventNameUpdated)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyMakeAutoEventCanceld)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyAutoEventStored)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyGetMCPEventDone)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyGetMCPEventCanceld)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyMakeEventDone)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyGalleryRefreshed)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyMusicRefreshed)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyMediaRefreshed)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyNaviMediaRefreshed)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifySyncStarted)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifySyncFinished)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyMediaRemovedFromPlayist)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyMediaAddToPlayist)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyCreatedPlaylist)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyRemovedPlaylist)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyImportPlaylistFinished)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyGalleryAlbumCreated)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyGalleryAlbumRemoved)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyAddGalleryToAlbum)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyWatchedFolderUpdated)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyRenameEvent)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyUpdateAllMediasMapStatus)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyUpdatePartialMapStatus)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyUpdatePlaylistMapStatus)
    QV_MEDIA_SPLIT_DECLARE_HANDDOWN(notifyUpdateAllEventMapStatus)
#undef QV_MEDIA_SPLIT_DECLARE_HANDDOWN

private:
    // A new page of the class in the centre; pages of the grids first cancel
    // the pending thumbnail loads of the page they replace.
    void showNewPage(const QString& className, bool cancelThumbnailLoads = false);
    // The centre page's class is exactly that one.
    bool centreIs(const char* className) const;
    void fillMusicDetail(int groupType, const QString& contentId, const QString& title);
    // The filter of the icon pages, from the remembered choice.
    static int galleryFilterType();
};
