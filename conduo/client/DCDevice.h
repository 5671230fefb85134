#pragma once
// A phone whose on-phone web service is reached over HTTP (in practice a
// debug-bridge port forward to the loopback address): its address, its OBL
// state and the synchronous request transport with one repair and retry.
//
// Every request runs on the caller's thread and blocks it for at most its
// time-out per attempt, plus the repair. Any number of threads may send
// requests on one device at once; each keeps a connection of its own alive
// between requests.
//
// What a request gives back: the reply body (empty, never null, for an empty
// reply) when the phone answered with a 2xx status; null with a "DCDomain"
// error 54 (the reply's text as its user data, the status beside it) for any
// other status; null with the error of the exchange when it failed; null
// without an error when the device left OBL mode while the request failed.
#include "DCServiceRequest.h"
#include "PCDevice.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class DCHTTPCarrier;
class DCMediaCollections;
class DCSongCollection;
struct DCHTTPRequest;
struct DCHTTPResponse;

class DCDevice : public PCDevice
{
public:
    // Seconds used for a time-out of 0.
    static constexpr quint32 defaultTimeout = 30;
    // The wait before a failed GET is repaired.
    static constexpr std::chrono::seconds repairPause{1};
    // The one path repaired with fixup2 (the on-phone service's liveness probe).
    static const QString fixup2Path; // "PlatformService/getApkVersion"
    // What an object reply may weigh at most.
    static constexpr qint64 objectReplyLimit = 256LL * 1024 * 1024;

    // initWithDeviceAddress: the base URL of the service ("http://127.0.0.1:%d"),
    // one trailing "/" removed.
    explicit DCDevice(const QString& deviceAddress);
    // init: for transports that learn their address later.
    DCDevice();
    ~DCDevice() override;

    QString deviceAddress() const;
    // True while the on-phone service is set up and may be called.
    bool isInOBL() const { return m_isInOBL; }
    void setInOBL() { m_isInOBL = true; }
    // Creation time, seconds since 1970.
    double timestamp() const { return m_timestamp; }

    // GET: "Content-Type: application/x-www-form-urlencoded" and
    // "Accept: application/xml", then the caller's headers (one of the same
    // name replaces them). A failed exchange is repaired after a pause and
    // sent once more.
    QByteArray getResource(const QString& path, const DCHeaderFields& headers, const QString& params, quint32 timeout,
                           OBLError* error);
    QByteArray getResource(const QString& path, quint32 timeout, OBLError* error);
    QByteArray getResource(const QString& path, const QString& params, quint32 timeout, OBLError* error);
    QByteArray getResource(const QString& path, const DCHeaderFields& headers, quint32 timeout, OBLError* error);

    // POST with a body: the caller's headers, then Content-Length and the
    // given Content-Type. A failed exchange is repaired and sent once more
    // only when none of the request went out.
    QByteArray postResource(const QString& path, const DCHeaderFields& headers, const QString& params,
                            const QByteArray& body, const QString& contentType, quint32 timeout, OBLError* error);
    QByteArray postResource(const QString& path, const QByteArray& body, const QString& contentType, quint32 timeout,
                            OBLError* error);
    QByteArray postResource(const QString& path, const QString& params, const QByteArray& body,
                            const QString& contentType, quint32 timeout, OBLError* error);
    QByteArray postResource(const QString& path, const DCHeaderFields& headers, const QByteArray& body,
                            const QString& contentType, quint32 timeout, OBLError* error);

    // POST without a body or Content-Type, to trigger an action. The path may
    // carry its query.
    QByteArray postResource(const QString& path, quint32 timeout, OBLError* error);
    QByteArray postResource(const QString& path, const QString& params, quint32 timeout, OBLError* error);

    // On a connection of their own; an empty reply to the GET is repaired
    // and asked once more. No caller uses them.
    QByteArray getResource2(const QString& path, quint32 timeout, OBLError* error);
    QByteArray postResource2(const QString& path, const QByteArray& body, const QString& contentType,
                             quint32 timeout, OBLError* error);

    // A call's request on the road its verb, query, headers and body select.
    QByteArray perform(const DCServiceRequest& request, OBLError* error);

    // Repairs after a failed request: true to send it again, false (with the
    // reason in error) to give up. A plain device only logs and says yes.
    virtual bool fixup(OBLError* error);
    // The same for the liveness probe fixup2Path.
    virtual bool fixup2(OBLError* error);

    std::optional<QVariantMap> wifiGetPairFromApk(const QString& key) override;

    // The phone's playlist files (DCPlaylistFile). A rewrite of every file
    // from the media store is asked for with a new token (null, with the
    // request's error, when refused) and waited for: queried every half
    // second on the clock, giving up after 60 repeated queries with
    // "DCDomain" 14.
    QString requestSyncM3U(OBLError* error);
    bool waitForSyncM3U(const QString& token, OBLError* error);
    static constexpr int syncM3UQueryRepeats = 60;
    static constexpr std::chrono::milliseconds syncM3UPause{500};
    DevicePlaylistPtr parseU3NContent(const QString& text, const QString& u3nPath, bool fromMediaCollection,
                                      OBLError* error);
    QString dumpDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error = nullptr);

    // Reads the phone's root device information into the shared record and
    // takes its model (else the device name) and friendly name.
    bool fetchDeviceInfo();

    // Pictures of the phone model at the addresses the phone gives (read
    // once): http or https only, certificates verified, at most
    // deviceImageLimit bytes within deviceImageTimeout; null otherwise.
    static constexpr qint64 deviceImageLimit = 16LL * 1024 * 1024;
    static constexpr quint32 deviceImageTimeout = 30;
    // Seconds a picture may take instead (deviceImageTimeout unless set).
    void setDeviceImageTimeout(quint32 seconds) { m_deviceImageTimeout = seconds; }
    bool getDeviceImageURLs();
    QByteArray getDeviceSmallImage() override;
    QByteArray getDeviceLargeImage() override;

    // The phone's storage layout from its system properties: 3 with a
    // removable card slot ("ro.sdcard2"), else 2 with an internal FAT
    // ("ro.phone_fat"), else 4 with phone storage ("ro.phone_storage"), else
    // 1; a failed query counts as no.
    bool hasRemovableStorageSlot(OBLError* error);
    bool hasInternalFat(OBLError* error);
    bool hasPhoneStorage(OBLError* error);
    qint64 getStorageType() override;
    // The storage list, filled by the transport's getDeviceStorageInfos on
    // first use; nothing when that fails.
    std::optional<QList<PCDeviceStorageInfoPtr>> deviceStorageInfos() override;
    // Stores getStorageType() as storageType().
    bool setupDevice() override;
    qint64 storageType() const { return m_storageType; }

    // The phone facts ("SoftwareNumber", "PhoneNumber", "AndroidVersion",
    // "DeviceName", "FriendlyName", "ZeltoVeldraVersion", "SerialNumber"),
    // asked once and then kept; a failed query leaves its keys out.
    std::optional<QVariantMap> getDeviceBaseInfoFromApk() override;
    QVariantMap dicBaseInfo() const;
    void setDicBaseInfo(const QVariantMap& info);
    // The phone went away: what was read of it is read again at the next
    // connection (a phone may come back with another firmware, name or number).
    void forgetBaseInfo();

    // The phone's media store, cached per collection type (1 gallery, 2
    // music) on first use and kept in step with this device's file
    // operations (DCMediaCollections).
    PCMediaCollectionPtr getMediaFileCollection(int collectionType) override;
    PCMediaCollectionPtr getMediaFileCollectionFromApk(int collectionType) override;
    // YES once the collection of the type is cached.
    bool isMediaFileCollectionLoaded(int collectionType) override;
    void clearMediaFileCollection() override;
    // Kinds: 1 add, 2 remove, 3 replace.
    void updateMediaFileCollection(const DeviceMapMediaPtr& oldMedia, const DeviceMapMediaPtr& newMedia,
                                   int updateType);
    // The file already on the phone that holds the same media as the host
    // file: the planned device path's own record when its size matches,
    // else the first of that name (the host file's name when the names
    // differ beyond case) with the host file's size.
    DeviceMapMediaPtr mapDeviceMedia(const QString& hostPath, int mediaType, const QString& dstMediaPath) override;
    // Asks the phone to add one file to its media store (errors ignored).
    void notifyDeviceScanMedia(const QString& devicePath);
    // Media id -> (name, path) of every media file seen.
    QHash<QString, QStringList> mediaDic() const;

    // The phone's songs (DCSongCollection): read once the media collections
    // are loaded, kept in step by the file operations.
    void getAudiosCollections();
    // The songs longer than 0 outside every storage's notifications folder.
    std::optional<QList<PCDeviceAudioPtr>> getDeviceAudios() override;
    // The cached song of the path; else, when the file is on the phone, the
    // transport's own reading of it.
    PCDeviceAudioPtr getAudioByDevicePath(const QString& devicePath) override;
    void addMediaCollection(int fileType, const QString& devicePath, const QString& hostPath);
    void removeMediaCollection(int fileType, const QString& devicePath);
    // The song record of a file on the phone; the MTP transport reads it.
    virtual PCDeviceAudioPtr getAudioInDevice(const QString& devicePath);

    // Whole files over the phone's file service (DCServiceFiles).
    bool renameFileFromApkByHttp(const QString& devicePath, const QString& toName, OBLError* error);
    bool removeFileFromApkByHttp(const QString& devicePath, OBLError* error);
    bool createFolderFromApkByHttp(const QString& devicePath, OBLError* error);
    std::optional<QVariantMap> attrFileFromApkByHttp(const QString& devicePath, OBLError* error);
    bool isExistFileFromApkByHttp(const QString& devicePath, bool* isDirectory, OBLError* error);
    bool getFileFromApkByHttp(const QString& devicePath, const QString& hostPath, OBLError* error);
    bool sendFileFromApkByHttp(const QString& hostPath, const QString& devicePath, OBLError* error);
    std::optional<QStringList> subpathsOfDirectoryAtDevicePathFromApkByHttp(const QString& root,
                                                                            const QString& current, OBLError* error);
    QStringList contentsOfDirectoryAtPathFromApkByHttp(const QString& folder, OBLError* error);
    // Drops the cached media below the folder and adds what the phone lists
    // there now (hidden folders left out); false when nothing could be listed.
    bool refreshDeviceFolderFromApkByHttp(const QString& folder, bool updateParent, OBLError* error);

    // Programs that must not run while the phone is used, each a program
    // name looked up on the PATH or a path to one; the transport's choice.
    // Only the user's own processes are ever looked at or ended.
    QStringList conflictProcessName() const;
    void setConflictProcessName(const QStringList& names);
    // The installed program of a name: its canonical executable path; null
    // when it is not installed.
    static QString getBundleIdByName(const QString& name);
    static bool isProcessRunning(const QString& bundleId);
    // The conflicting programs that run now; nothing when none is listed.
    std::optional<QStringList> processNeedToClose() override;
    // Ends every running process of the program (asked first, forced once
    // the seconds have passed). Always true.
    static bool killProcess(const QString& bundleId, int timeout);
    // False only for a name whose program is not installed.
    bool closeProcess(const QStringList& names, int timeout) override;

protected:
    void setDeviceAddress(const QString& address);
    // The transports set and clear the OBL state as the phone enters and leaves it.
    void setIsInOBL(bool inOBL) { m_isInOBL = inOBL; }
    // The USB transports move it on with every enable and disable of the device.
    void setTimestamp(double timestamp) { m_timestamp = timestamp; }

    // The roads of a request: every getResource, postResource and call
    // goes through send, which a transport with its own gate, headers or
    // trust replaces, building on httpRequest, carrier and replyOf.
    enum class Road { Get, PostWithBody, PostWithoutBody, Get2, Post2 };
    virtual QByteArray send(Road road, const DCServiceRequest& request, OBLError* error);
    DCHTTPRequest httpRequest(Road road, const DCServiceRequest& request) const;
    DCHTTPCarrier& carrier() const { return *m_carrier; }
    // The body of a 2xx reply, else error 54.
    static QByteArray replyOf(const DCHTTPResponse& response, OBLError* error);

private:
    QString requestURL(const QString& path, const QString& params) const;
    bool repair(const QString& pathWithQuery, OBLError* error);
    QByteArray deviceImage(bool large);

    mutable std::mutex m_addressLock;
    QString m_deviceAddress;
    std::atomic<bool> m_isInOBL{false};
    std::atomic<double> m_timestamp{0};
    std::unique_ptr<DCHTTPCarrier> m_carrier;
    std::atomic<qint64> m_storageType{0};
    std::unique_ptr<DCMediaCollections> m_mediaCollections;
    std::unique_ptr<DCSongCollection> m_songs;
    mutable std::mutex m_baseInfoLock;
    std::optional<QVariantMap> m_dicBaseInfo;
    QString m_deviceSmallImageURL;
    QString m_deviceLargeImageURL;
    std::atomic<quint32> m_deviceImageTimeout{deviceImageTimeout};
    mutable std::mutex m_conflictLock;
    QStringList m_conflictProcessName;
};

using DCDevicePtr = std::shared_ptr<DCDevice>;
