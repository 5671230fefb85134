#pragma once
// One MTP connection to a phone, as narrow as the device object needs it:
// the libmtp calls the MTP transport makes, in libmtp's terms (object
// handles, storage ids, result codes), plus the vendor command with its data
// phase. The real session is libmtp (linux/LibmtpSession); tests use an
// in-memory phone (platform/mtpphone/InMemoryMtpSession). A session is used
// under its device's processLock only, so it need not lock itself.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// One MTP device on the bus, as detection lists it.
struct MtpRawDevice
{
    quint32 busLocation = 0;
    quint8 devnum = 0;
    quint16 vendorId = 0;
    quint16 productId = 0;
};

struct MtpStorage
{
    quint32 id = 0;
    // 3 fixed RAM, 4 removable RAM.
    quint16 storageType = 0;
    quint64 maxCapacity = 0;
    quint64 freeSpaceInBytes = 0;
    QString volumeIdentifier;
};

// A file or folder record (libmtp's file record; folders have file type 0).
struct MtpObject
{
    quint32 itemId = 0;
    quint32 parentId = 0;
    quint32 storageId = 0;
    QString name;
    quint64 size = 0;
    // Seconds since 1970.
    qint64 modificationDate = 0;
    int fileType = 0;
};

struct MtpTrack
{
    QString title;
    QString artist;
    QString album;
    quint32 durationMs = 0;
};

// The DeviceInfo fields the transport reads.
struct MtpDeviceInfo
{
    QString model;
    QString serialNumber;
    QString deviceVersion;
};

class MtpSession
{
public:
    // libmtp's detection results; 8 is our own detection's time-out.
    enum DetectResult { DetectOk = 0, DetectGeneral = 1, DetectNoMemory = 4, DetectNoDevice = 5,
                        DetectConnecting = 7, DetectTimeout = 8 };
    // Transfer results: -2 the phone ended the data phase early (worth a
    // retry), -1 any other failure.
    static constexpr int transferInterrupted = -2;
    static constexpr int transferFailed = -1;
    // Vendor command results: 0 done, else the PTP response code.
    static constexpr quint16 rcOk = 0x2001;
    static constexpr quint16 rcOperationNotSupported = 0x2005;

    // Non-zero asks the transfer to stop.
    using Progress = std::function<int(quint64 sent, quint64 total)>;

    virtual ~MtpSession() = default;

    virtual int detectRawDevices(QList<MtpRawDevice>* devices) = 0;
    // Opens the device (cached: libmtp's caching mode); false when it cannot.
    virtual bool open(const MtpRawDevice& device, bool cached) = 0;
    virtual void release() = 0;
    virtual bool isOpen() const = 0;

    // 0 on success.
    virtual int deviceInfo(MtpDeviceInfo* info) = 0;
    virtual int getStorages(QList<MtpStorage>* storages) = 0;
    // PTP GetStorageIDs: their number, -1 on failure.
    virtual int diskNum() = 0;

    // The objects libmtp reports for a parent (which may report other parents).
    virtual std::optional<QList<MtpObject>> filesAndFolders(quint32 storageId, quint32 parentId) = 0;
    // Every folder of a storage and every file of the device (caching mode).
    virtual std::optional<QList<MtpObject>> folderList(quint32 storageId) = 0;
    virtual std::optional<QList<MtpObject>> fileListing() = 0;
    // The new object's handle, 0 on failure.
    virtual quint32 createFolder(const QString& name, quint32 parentId, quint32 storageId) = 0;
    // Sends the host file as object; object gets the handle and the parent
    // and storage the phone chose. 0 on success.
    virtual int sendFile(const QString& hostPath, MtpObject* object, const Progress& progress) = 0;
    // 0, transferFailed or transferInterrupted.
    virtual int getFile(quint32 itemId, const QString& hostPath, const Progress& progress) = 0;
    virtual int deleteObject(quint32 itemId) = 0;
    // object->name becomes the name the phone keeps. 0 on success.
    virtual int setFileName(MtpObject* object, const QString& newName) = 0;
    virtual std::optional<MtpObject> fileMetadata(quint32 itemId) = 0;
    virtual std::optional<QByteArray> thumbnail(quint32 itemId) = 0;
    virtual std::optional<MtpTrack> trackMetadata(quint32 itemId) = 0;
    // Blocks for the next event; 0 with the event code, non-zero on failure.
    virtual int readEvent(int* event) = 0;

    // One vendor transaction with a host-to-phone data phase: 0 when the
    // phone answered OK, rcOperationNotSupported (nothing sent) when its
    // OperationsSupported lacks the code, else the phone's response code.
    virtual quint16 customCommand(quint16 code, quint32 p1, const QByteArray& dataPhase) = 0;

    // libmtp's error stack: its texts, then cleared.
    virtual QStringList takeErrorStack() = 0;
};

using MtpSessionFactory = std::function<std::shared_ptr<MtpSession>()>;
// The libmtp session; tests replace the factory.
std::shared_ptr<MtpSession> makeDefaultMtpSession();
void setDefaultMtpSessionFactory(MtpSessionFactory factory);
