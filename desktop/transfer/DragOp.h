#pragma once
// One drag-and-drop between the computer and a phone, as a task of the
// application task queue: songs onto a phone playlist, pictures onto a phone
// album, phone media into a library album, a plain folder or a library
// playlist, and phone media between phone albums or playlists. It asks once
// about name clashes, lets the phone's device object copy, and records what
// was copied (sync database, library, album, playlist) through the device
// object's drag callbacks, which it answers.
//
// The drop's phone travels in the parameters ("DeviceUUID"): the task works
// on that phone only, and ends at its device check when that phone is gone,
// whichever phone is current by then.
//
// Parameters (QVariantMap) and their value types:
//   "PlaylistName"  QString                    kind 0
//   "Musics"        QList<PCDeviceMediaPtr>    kind 0
//   "AlbumPath"     QString (phone folder)     kind 1
//   "HostMedias"    QList<PCDeviceMediaPtr>    kind 1
//   "RootFlag"      bool                       kind 1
//   "AlbumID"       QString                    kinds 2, 3
//   "AlbumDir"      QString                    kinds 2, 3 (host folder), 5, 101 (phone folder)
//   "DeviceMedias"  QStringList (phone paths)  kinds 2, 3, 5, 101
//                   QList<PCDeviceAudioPtr>    kinds 4, 6, 51
//   "AlbumName"     QString                    kinds 1, 2, 3, 5, 101
//   "HostID"        QString                    kind 4
//   "playlistName"  QString                    kind 4
//   "DestPlaylist"  QString                    kinds 6, 51
//   "FromPlaylist"  QString                    kinds 6, 51
//   "Remove"        bool                       kinds 6, 51
//   "DeviceUUID"    QString                    every kind
//   "Staging"       bool                       kind 3: the copy stages a drag's
//                                              files, so no result box follows
#include "DeviceDragDelegate.h"
#include "PCSyncItemCount.h"
#include "QVOBLTask.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class PCDevice;
class PCMediaFile;
class PCSyncDevice;

namespace DragOpKey {
inline const QString PlaylistName = QStringLiteral("PlaylistName");
inline const QString Musics = QStringLiteral("Musics");
inline const QString AlbumPath = QStringLiteral("AlbumPath");
inline const QString HostMedias = QStringLiteral("HostMedias");
inline const QString RootFlag = QStringLiteral("RootFlag");
inline const QString AlbumID = QStringLiteral("AlbumID");
inline const QString AlbumDir = QStringLiteral("AlbumDir");
inline const QString DeviceMedias = QStringLiteral("DeviceMedias");
inline const QString AlbumName = QStringLiteral("AlbumName");
inline const QString HostID = QStringLiteral("HostID");
inline const QString playlistName = QStringLiteral("playlistName");
inline const QString DestPlaylist = QStringLiteral("DestPlaylist");
inline const QString FromPlaylist = QStringLiteral("FromPlaylist");
inline const QString Remove = QStringLiteral("Remove");
inline const QString DeviceUUID = QStringLiteral("DeviceUUID");
inline const QString Staging = QStringLiteral("Staging");
// The device object's options.
inline const QString DragMediaType = QStringLiteral("DragMediaType");
inline const QString DragOpType = QStringLiteral("DragOpType");
} // namespace DragOpKey

class DragOp : public QVOBLTask, public DeviceDragDelegate
{
public:
    enum Kind : qint32 {
        KindMusicToDevicePlaylist = 0,
        KindMediaToDeviceAlbum = 1,
        KindMediaFromDeviceToLibrary = 2,
        KindMediaFromDeviceToFolder = 3,
        KindMusicToHostPlaylist = 4,
        KindAlbumDutToDut = 5,
        KindPlaylistDutToDut = 6,
        KindNewPlaylistDutToDut = 51,
        KindNewAlbumDutToDut = 101,
    };
    // The drag media type: how names that exist at the target are treated.
    enum DragMediaType : int { DragMediaOverwrite = 0, DragMediaCancel = 1, DragMediaReplace = 2, DragMediaKeepBoth = 3 };
    // The fixed library categories of files copied from a phone.
    static const QString galleryImportCategoryID;
    static const QString musicImportCategoryID;

    static std::shared_ptr<DragOp> initWithParam(qint32 dragType, const QVariantMap& dicParam);
    DragOp(qint32 dragType, QVariantMap dicParam);
    ~DragOp() override;

    // Whoever queues the task hands it the queue's key: the bar is made
    // under it, so the task waits for it before it starts.
    void publishKey(const QString& key);

    qint32 dragType() const { return m_dragType; }
    QVariantMap dicParam() const { return m_dicParam; }

    // Dispatches on the kind; NO when the kind ended at its device check or
    // at Stop (kinds 5, 6, 51 and 101 always give NO).
    bool runOp();
    // Marks the task cancelled, aborts a running MTP transfer of its phone,
    // then cancels as every operation does.
    void cancel();
    bool isCancel() const;

    // DeviceDragDelegate, on the task's thread.
    bool answers(Method) const override { return true; }
    bool isOpCancel() override;
    void setProcess(double percent) override;
    bool recordInLocalDevice(const PCDeviceMediaPtr& media) override;
    bool recordInPhotoAlbum(const QString& albumID, const PCDeviceMediaPtr& deviceMedia) override;
    bool recordInPlaylist(const QString& playlistID, const PCDeviceMediaPtr& deviceMedia, int dragMediaType) override;

    // The phone path of a song of kind 0: its localDevice row's, else below
    // the storage's mount point, the music folder and the song's whole host
    // folder.
    void getDevicePath(const PCDeviceMediaPtr& media);
    // The result message, shown on the main thread without waiting.
    void tipMessage(const PCSyncItemCountPtr& syncItem);
    void tipMessageMainThread(const PCSyncItemCountPtr& syncItem);
    // The text of the result message of a kind ("Libraryupdated" box).
    static QString resultMessage(qint32 dragType, const PCSyncItemCount& counters);

    // {"notification": name}: posted with no object on the calling thread.
    static void postNotification(const QVariantMap& notification);
    static void notifyMusicPhoneViewUI();
    static void notifyGalleryPhoneViewUI();
    // The gallery folder below the phone's current storage, as its device
    // object names it; empty without a device object or storage.
    static QString deviceGalleryFolder(const std::shared_ptr<PCSyncDevice>& phone);
    // <Music>/Zelto_DEVICE_MEDIA and <Caches>/tmp.
    static QString _getZeltoDeviceMediaPath();
    static QString _getZeltoTmpMediaPath();

protected:
    void main() override;

private:
    // The drop's phone when it is listed and mounted, has a device object
    // and that object is available; else the log line and null.
    std::shared_ptr<PCSyncDevice> deviceCheck(const char* failureLog) const;
    // The clash question; false after Stop. dragMediaType gets the answer.
    bool askClashes(int clashes, const QString& lastName, bool move, int& dragMediaType);

    bool dragMusicToDevicePlaylist();
    bool dragMediaToDeviceAlbum();
    bool dragAlbumFromDevice(bool toLibrary);
    bool dragMusicToHostPlaylist();
    bool dragAlbumFromDutToDut();
    bool dragPlaylistFromDutToDut();

    // The library record of a file copied from the phone: found by its path
    // (soft-deleted ones too) or added under the category.
    std::shared_ptr<PCMediaFile> libraryRecordFor(const PCDeviceMediaPtr& media, const QString& categoryID, bool refresh);

    const qint32 m_dragType;
    const QVariantMap m_dicParam;
    std::atomic<bool> m_isCancel{false};
    std::mutex m_keyMutex;
    std::condition_variable m_keyChanged;
    bool m_keyPublished = false;
};
