#pragma once
// A device reached over HTTP whose storages are host folders: each storage
// is (type, mount point, folder, sizes), and the file operations act on the
// folder of the storage that holds the path. A device path belongs to the
// storage with the longest mount point that it continues at a "/" (or ends
// at); a path that no storage holds, or that leaves its storage's folder
// ("..", a link leading out), is refused with "DCDomain" code 26. A file
// that replaces another is written to a temporary name beside it and renamed
// into place, so the old one stays whole until then; a new file is written
// in place (a failed copy leaves nothing), since the device object sends
// under a temporary name of its own. A fetched file (getFile) is read into
// a file without a name and linked to the host path once whole, as a
// phone's read lands it: the host path never shows part of it.
//
// Attached to an emulated phone (a tervane-host's phone root and TCP bridge)
// its storages are the phone root's mounted volumes and its requests go
// through a loopback front to the bridge, in OBL mode; the front answers
// itself what the emulated phone does not serve (unservedAnswers(); from the
// folders: the file service's attributes of a path and the media store's
// plain-text queries, FolderMediaStore; the maker's gallery and its
// provider blobs, FolderGallery; the calendar's events changed since a
// stamp, the phone's own list filtered by each event's change time).
//
// Unattached, a front of its own (openFront) answers the gallery's methods
// alone, so that the gallery's backup and restore run on the folders
// without an emulated phone.
//
// FolderDevice is this behaviour with a script in front of it.
#include "DCDevice.h"
#include "FolderGallery.h"

#include <QList>
#include <QString>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

class DCStubServer;
struct DCStubReply;
struct DCStubRequest;

class FolderBackedDevice : public DCDevice
{
public:
    struct Storage
    {
        QString type; // internalStorageKey or externalStorageKey
        QString mountPoint;
        QString folder;
        quint64 size = 0;
        quint64 freeSize = 0;
    };
    // A method path the emulated phone does not serve and the golden
    // document the front answers it with.
    struct UnservedAnswer
    {
        const char* path;
        const char* fixture;
    };
    static std::span<const UnservedAnswer> unservedAnswers();
    // The unserved answers made for each request from the phone's own
    // answers, asked over its bridge (127.0.0.1:bridgePort): the calendar's
    // events changed since a stamp ("CalendarsService/getAllEventsEx").
    static void serveUnservedHandlers(DCStubServer& front, int bridgePort);

    // Available, not in OBL mode, without storages.
    FolderBackedDevice();
    ~FolderBackedDevice() override;

    // The storage records follow: the first internal one is the internal and
    // the default storage, the first external one the external storage.
    void setStorages(const QList<Storage>& storages);
    QList<Storage> storages() const;
    void setIdentity(const QString& uuid, const QString& model, const QString& name);
    // The USB product id it answers (0 until set), as a transport learns it.
    quint32 pid() const override { return m_pid.load(); }
    void setPid(quint32 pid) { m_pid.store(pid); }

    // The host path of a device path; null, with the error set, when refused.
    QString hostPathOf(const QString& devicePath, OBLError* error = nullptr) const;

    // Takes the phone root's mounted volumes (its data/system/volumes.conf,
    // else the phone's two defaults) as storages, sized by their file
    // system, and serves requests through the front to 127.0.0.1:bridgePort.
    // False, with the reason, when the phone root has no volume.
    bool attach(const QString& phoneRoot, int bridgePort, QString* failure = nullptr);
    // Serves the gallery's methods (and the unserved table) on a front of
    // its own, in OBL mode, with no phone behind it: the file operations stay
    // on the folders and any other request gets 404.
    bool openFront(QString* failure = nullptr);
    // Leaves OBL mode and closes the front.
    void detach();
    // The maker's gallery the front answers from.
    FolderGallery& gallery() { return m_gallery; }
    // The requests that passed the front while attached.
    QList<DCStubRequest> frontRequests() const;
    // While attached (or with a front of its own), the front answers that
    // method path with the golden document itself, ahead of the phone: a
    // test's stand-in for a phone that answers it otherwise. False without
    // a front or without the document.
    bool answerOnFront(const QByteArray& path, const QString& fixtureName);
    // The same with a reply made for each request of that method path (on
    // the front's connection thread), such as the failure of a phone that
    // refuses it. False without a front.
    bool answerOnFront(const QByteArray& path, std::function<DCStubReply(const DCStubRequest&)> handler);
    // The front passes that method path on to the phone again.
    void passToPhone(const QByteArray& path);
    // The service road: while attached, the file primitives go over the
    // phone's file service (the device's HTTP file operations) instead of
    // the folders. Paths outside the storages are refused either way.
    void setServiceRoad(bool on) { m_serviceRoad = on; }
    bool serviceRoad() const { return m_serviceRoad && isInOBL(); }

    std::optional<QList<PCDeviceStorageInfoPtr>> deviceStorageInfos() override;
    std::optional<QList<PCDeviceStorageInfoPtr>> getExistStorage() override;
    bool getDeviceStorageInfos() override;
    bool updateDeviceStorageSize() override;

    bool sendFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    bool sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error) override;
    bool getFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    // On the folders by an unnamed file linked once whole or by the staged
    // copy, on the service road by the file service's download: both whole.
    bool getFileLandsWhole() const override { return true; }
    bool removeFileAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error) override;
    bool replaceFileAtDevicePath(const QString& devicePath, const QString& withFileAtHostPath,
                                 OBLError* error) override;
    std::optional<QStringList> subpathsOfDirectoryAtDevicePath(const QString& devicePath, OBLError* error) override;
    std::optional<QStringList> contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error) override;
    bool itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error) override;
    bool fileExistsAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool directoryExistsAtDevicePath(const QString& devicePath, OBLError* error) override;
    std::optional<QVariantMap> attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                     const QVariantMap& attributes, OBLError* error) override;
    // Playlist files in the default storage's playlist folder. Reading asks
    // an attached phone to rewrite them first and parses every ".u3n" (a
    // file that does not parse is left as it is). Adding and writing store
    // "(<id>)_00000000_000000_[<host id>].u3n" beside the playlist's file
    // (refusing to overwrite another file that does not parse) and, when
    // attached, let the phone import it and take the name and id it gave.
    // Removing asks an attached phone to delete the playlist, else renames
    // the file to ".u3nd"; deviceMounted removes the ".u3nd" files of every
    // storage.
    std::optional<DevicePlaylistList> getDevicePlaylists() override;
    bool addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    // The file is stored the same way by both (the phone imports it when
    // attached, as for addDevicePlaylist and writeDevicePlaylist).
    bool addDevicePlaylistWithM3U(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr& playlist, OBLError* error) override;
    void deviceMounted() override;

    // Nothing is cached: always true.
    bool refreshDeviceFolder(const QString& devicePath, bool updateParent, OBLError* error) override;
    bool _isPathDir(const QString& devicePath, OBLError* error) override;

    // What resolving a device path saw of its host path's last component,
    // when it could tell (no link on the way): whether it exists, whether
    // everything above it does, and its type.
    struct PathEnd
    {
        bool known = false;
        bool exists = false;
        bool parentExists = false;
        unsigned int mode = 0;
        // The end's own status (lstat) when it exists below the storage's
        // folder; st_mode 0 for the folder itself, whose status is followed.
        struct stat status {};
    };

private:
    // hostPathOf, telling what it saw of the path's end.
    QString resolve(const QString& devicePath, OBLError* error, PathEnd& end) const;
    // The host path of a device path below a storage (null when it has none
    // or leaves it), folder the storage's folder; links are not looked at.
    QString joinBelowStorage(const QString& devicePath, QString& folder) const;
    // The storage's folder itself, which no change may remove or rename.
    bool isStorageFolder(const QString& hostPath) const;
    bool copyIn(const QString& hostPath, const QString& devicePath, bool replace, OBLError* error);
    // The default storage's playlist folder as a device path; null without storages.
    QString playlistFolder() const;
    // The ".u3n" files of a playlist folder (device paths), in name order.
    QStringList playlistFiles(const QString& folder, const QString& extension) const;
    bool storePlaylist(const DevicePlaylistPtr& playlist, OBLError* error);
    bool sendOverService(const QString& hostPath, const QString& devicePath, bool replace, OBLError* error);
    void refreshSizes();
    // The unserved table's documents and the gallery's methods.
    bool serveUnserved(DCStubServer& front, bool relaying, QString* failure);

    mutable std::mutex m_lock;
    QList<Storage> m_storages;
    FolderGallery m_gallery;
    std::unique_ptr<DCStubServer> m_front;
    std::atomic<bool> m_serviceRoad{false};
    std::atomic<quint32> m_pid{0};
};
