#pragma once
// The MTP session over Debian's libmtp. libmtp's custom operation has no
// data phase and its PTP layer is private, so the vendor command releases
// libmtp, runs its transaction over libusb on the same bus and device
// number (LibusbVendorExchange), and opens libmtp again.
#include "MtpSession.h"

struct LIBMTP_mtpdevice_struct;

class LibmtpSession : public MtpSession
{
public:
    LibmtpSession();
    ~LibmtpSession() override;

    int detectRawDevices(QList<MtpRawDevice>* devices) override;
    bool open(const MtpRawDevice& device, bool cached) override;
    void release() override;
    bool isOpen() const override { return m_device != nullptr; }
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
    LIBMTP_mtpdevice_struct* m_device = nullptr;
    MtpRawDevice m_opened;
    bool m_cached = false;
    QStringList m_ownErrors;
};
