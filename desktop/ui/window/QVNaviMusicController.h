#pragma once
// The music area's navigation in the left column: this computer with the
// library's playlists, the connected phone with its playlists (while its
// device object is available), and the settings (display; sync while a
// phone is mounted). Selecting a row sets the music view path; the
// add-playlist rows create a playlist; dragged music dropped on a row goes
// into a playlist or between the library and the phone.
//
// Phone playlist rows are identified by "<phone playlist ID>|<name>": the
// name may itself hold "|", so readers cut at the first one only.
// Main thread only, except addNewPlaylist (a background lane).
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "QVNaviViewController.h"

#include <QString>

class QMimeData;

// Keys of the music tree's fixed rows: each constant's text is its own name.
#define QV_NAVI_MUSIC_KEY(name) inline const QString name = QStringLiteral(#name);
QV_NAVI_MUSIC_KEY(NAVI_NODEID_MUSIC_MAC)
QV_NAVI_MUSIC_KEY(NAVI_NODEID_MUSIC_PHONE)
QV_NAVI_MUSIC_KEY(NAVI_NODEID_MAC_ADD_NEW_PLAYLIST)
QV_NAVI_MUSIC_KEY(NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST)
QV_NAVI_MUSIC_KEY(NAVI_NODEID_MUSIC_DISPLAY)
QV_NAVI_MUSIC_KEY(NAVI_NODEID_MUSIC_SYNC)
#undef QV_NAVI_MUSIC_KEY

class QVNaviMusicController : public QVNaviViewController
{
    Q_OBJECT
public:
    QVNaviMusicController();
    ~QVNaviMusicController() override;

    void activate() override;
    void deviceAvaible(bool available) override;
    void notifyDeviceMounted(const OBLNotification& notification) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;
    bool tableViewMouseDown(QAbstractItemView* outline, int row, int column, const QEvent* event) override;

    // Playlist notifications forwarded by the navigation: the library's
    // playlists are listed anew.
    void notifyMediaRemovedFromPlayist(const OBLNotification& notification) override;
    void notifyMediaAddToPlayist(const OBLNotification& notification) override;
    void notifyCreatedPlaylist(const OBLNotification& notification) override;
    void notifyRemovedPlaylist(const OBLNotification& notification) override;
    void notifyImportPlaylistFinished(const OBLNotification& notification) override;

    void updateThisComputerChildren();
    void updatePhoneNodes();
    void updateSyncButton(bool show);
    void refreshMedia();
    // The flag (the base's) and the playlists-changed hook.
    using QVNaviViewController::mediaRefreshed;
    void mediaRefreshed(const std::any& object);
    void mediaRefreshed_mainThread(const std::any& object);
    // The phone's songs and playlists were loaded (any thread).
    void deviceDataUpdated();
    // The view path's level-1 code masked with 0x6B.
    static qint64 getMaskedLevel1KeyCode();
    void addNewPlaylist();
    void addDeviceNewPlaylist();
    // The centre shows the phone's music page.
    static bool underPhoneVC();
    // The centre shows the music detail page, or the music page's songs.
    static bool isMusicDetailVCOrMusicSongsVC();
    // Whether a row under "this computer" has that identifier (the object
    // of an added-to-playlist notification: a playlist ID).
    bool isExistInNaviMusicControllerUnderThisComputer(const std::any& object) const;

    // A phone playlist row's identifier: "%lld|%@" of its ID and name.
    static QString phonePlaylistNodeId(qint64 devicePlaylistID, const QString& playlistName);

    // Drops onto a row (the tree's own rows: proposedItem); childIndex is
    // negative for a drop onto the row itself. Validation answers the
    // operation (IgnoreAction: refused).
    Qt::DropAction outlineViewValidateDrop(const QMimeData* data, const QVOutlineBaseNodePtr& proposedItem,
                                           int proposedChildIndex);
    // fromThisTree: the drag started in this outline.
    bool outlineViewAcceptDrop(const QMimeData* data, const QVOutlineBaseNodePtr& item, int childIndex,
                               bool fromThisTree);

protected:
    void initOutlineNodes() override;
    void initOutlineView() override;
    void updatePhoneNodeChildren(const QVOutlineBaseNodePtr& node) override;
    QVOutlineBaseNodePtr getItemForViewPath() override;
    Recovery handleViewPathError() override;
    std::optional<LevelPair> getLevel2ViewPathKeyValues(const QStringList& l1Keys,
                                                        const QStringList& l1Values) override;
    std::optional<LevelPair> naviViewPaths2QVViewPath(const QStringList& viewPaths,
                                                      const QStringList& viewValues) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVOutlineBaseNodePtr thisComputerNode() const;
    QVOutlineBaseNodePtr settingsNode() const;
    static bool phoneIsAvailable();
    // The row a drag event points at, and whether it is handled here.
    bool handleDragEvent(QEvent* event);

    OBLNotificationCenter::ObserverId m_dataObserver = 0;
    // Lives while the controller does; the background lane's work asks it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    OBLMainThreadHops m_hops;
};
