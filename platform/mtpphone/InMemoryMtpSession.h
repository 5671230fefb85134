#pragma once
// An MTP phone in memory behind the MTP session interface: storages, a tree
// of objects with their bytes, and the quirks of real phones a test can
// script: root objects reported under parent 0, names the phone changes on
// rename, objects reported under another parent, failing calls, downloads
// cut short, OperationsSupported and the vendor command's answers. It
// records every call and the bytes each vendor command would have put on
// the wire.
#include "MtpSession.h"

#include <QHash>
#include <QMap>

#include <deque>
#include <functional>
#include <mutex>

class InMemoryMtpSession : public MtpSession
{
public:
    static constexpr quint32 root = 0xFFFFFFFF;

    InMemoryMtpSession();

    // Scripting.
    QList<MtpRawDevice> rawDevices;
    int detectResult = DetectOk;
    bool openFails = false;
    MtpDeviceInfo info{QStringLiteral("Zelto Z1"), QStringLiteral("SN0001"), QStringLiteral("1.0::5.5")};
    QList<quint16> operationsSupported{0x1001, 0x1002, 0x1003, 0x96F0};
    // Responses the phone gives the vendor command, in turn (then OK).
    std::deque<quint16> vendorResponses;
    int storagesResult = 0;
    // Root objects come back with parent 0 instead of the root handle.
    bool rootParentZero = false;
    // name -> the name the phone keeps instead on a rename.
    QHash<QString, QString> renameTo;
    // Calls by name that fail once each (e.g. "sendFile", "deleteObject", "setFileName").
    QHash<QString, int> failures;
    // Calls by name that go through this many times, then always fail.
    QHash<QString, int> failuresAfter;
    // Downloads cut short (transferInterrupted) before one goes through.
    int interruptedDownloads = 0;
    // An object sent is put under this parent instead (0: where asked).
    quint32 misplaceSentUnder = 0;
    std::deque<int> events;

    quint32 addStorage(quint16 type, const QString& volumeIdentifier, quint64 capacity = 1 << 30);
    void removeStorage(quint32 storageId);
    quint32 addFolder(quint32 storageId, quint32 parent, const QString& name);
    quint32 addFile(quint32 storageId, quint32 parent, const QString& name, const QByteArray& bytes,
                    qint64 modified = 1400000000);
    void setTrack(quint32 itemId, const MtpTrack& track) { m_tracks.insert(itemId, track); }
    void setThumbnail(quint32 itemId, const QByteArray& bytes) { m_thumbnails.insert(itemId, bytes); }

    // What happened.
    std::optional<MtpObject> object(quint32 itemId) const;
    // The object at a "/"-separated path below a storage's root.
    std::optional<MtpObject> objectAt(quint32 storageId, const QString& path) const;
    QByteArray bytesOf(quint32 itemId) const;
    int callCount(const QString& call) const;
    // The raw device the last open asked for.
    std::optional<MtpRawDevice> lastOpened() const;
    QStringList calls() const;
    // Each vendor command's containers (command, then data).
    QList<QByteArray> wire() const;

    // MtpSession
    int detectRawDevices(QList<MtpRawDevice>* devices) override;
    bool open(const MtpRawDevice& device, bool cached) override;
    void release() override;
    bool isOpen() const override;
    int deviceInfo(MtpDeviceInfo* info) override;
    int getStorages(QList<MtpStorage>* storages) override;
    int diskNum() override;
    std::optional<QList<MtpObject>> filesAndFolders(quint32 storageId, quint32 parentId) override;
    std::optional<QList<MtpObject>> folderList(quint32 storageId) override;
    std::optional<QList<MtpObject>> fileListing() override;
    quint32 createFolder(const QString& name, quint32 parentId, quint32 storageId) override;
    int sendFile(const QString& hostPath, MtpObject* object, const Progress& progress) override;
    int getFile(quint32 itemId, const QString& hostPath, const Progress& progress) override;
    int deleteObject(quint32 itemId) override;
    int setFileName(MtpObject* object, const QString& newName) override;
    std::optional<MtpObject> fileMetadata(quint32 itemId) override;
    std::optional<QByteArray> thumbnail(quint32 itemId) override;
    std::optional<MtpTrack> trackMetadata(quint32 itemId) override;
    int readEvent(int* event) override;
    quint16 customCommand(quint16 code, quint32 p1, const QByteArray& dataPhase) override;
    QStringList takeErrorStack() override;

private:
    void record(const QString& call);
    bool failing(const QString& call);
    QList<MtpObject> childrenOf(quint32 storageId, quint32 parent) const;
    quint32 parentKey(quint32 parent) const;

    mutable std::mutex m_lock;
    bool m_open = false;
    std::optional<MtpRawDevice> m_lastOpened;
    quint32 m_nextId = 1;
    quint32 m_transactionId = 1;
    QMap<quint32, MtpStorage> m_storages;
    QMap<quint32, MtpObject> m_objects;
    QHash<quint32, QByteArray> m_bytes;
    // Children by (storage, parent) in insertion order.
    QHash<quint64, QList<quint32>> m_children;
    QHash<quint32, MtpTrack> m_tracks;
    QHash<quint32, QByteArray> m_thumbnails;
    QStringList m_calls;
    QList<QByteArray> m_wire;
    QStringList m_errors;
};
