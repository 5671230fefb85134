#pragma once
// The phone side of contact synchronisation: lists, reads, writes and
// deletes the raw contacts of the "vorl" account one at a time, in batches
// or queued for bulk and asynchronous transfer, and opens and closes a
// synchronisation run on the phone.
#include "QXDeviceIO.h"

#include <QDateTime>
#include <QList>

class WSCollectionOfPSRawContact;
class WSCollectionOfPSRawContactMetaData;
class WSMyIDLong;
class WSPSContactFolderInfo;
class WSPSContactGroup;
class WSPSRawContact;
class WSPSRawContactMetaData;
class WSremoveRawContactRetval;

namespace phonio {

class QXContactIO : public QXDeviceIO
{
public:
    static const QString syncAccountName; // "vorl"
    static const QString syncAccountType; // "com.zelto.android.vorl"

    using ContactList = QList<std::shared_ptr<WSPSRawContact>>;
    using MetaDataList = QList<std::shared_ptr<WSPSRawContactMetaData>>;

    // None without a device.
    static std::unique_ptr<QXContactIO> initWithDevice(const std::shared_ptr<DCDevice>& device);

    bool resetDevice(const std::shared_ptr<DCDevice>& device) override;
    QString instanceID() override;
    void prepareForSyncing() override;
    // Tells the phone which contacts (QList<qint64>) were synchronised, then
    // closes the run; the time of a told list, invalid otherwise.
    QDateTime endSyncing(const std::any& ids) override;
    bool informSyncedContactIDs(const std::any& ids) override;

    // The phone's contacts: a MetaDataList; none on failure.
    std::any getList() override;
    // Those changed since the date (invalid: since 1970).
    std::any getListNew(const QDateTime& since) override;
    QString getTxtList(const QDateTime& since) override;
    QString getTxtListEx(const QDateTime& since) override;

    // A WSPSRawContact.
    std::any getRecord(qint64 id) override;
    // Of a WSPSRawContact: the contact as stored.
    std::any addRecord(const std::any& contact) override;
    // Of a WSPSRawContact: a WSCollectionOfPSRawContactMetaData.
    std::any editRecord(const std::any& contact) override;
    // A WSremoveRawContactRetval.
    std::any removeRecord(qint64 id) override;

    // Of QList<std::shared_ptr<WSMyIDLong>>: a WSCollectionOfPSRawContact.
    std::any getBatch(const std::any& ids) override;
    // Of QList<qint64>: a WSCollectionOfPSRawContact.
    std::any getRecordNew(const std::any& ids) override;
    // Of a ContactList: a WSCollectionOfPSRawContact.
    std::any addBatch(const std::any& contacts) override;
    // Of a ContactList: a WSCollectionOfPSRawContactMetaData.
    std::any editBatch(const std::any& contacts) override;

    // Queues a WSPSRawContact for the next excute or doASync; the queue's length.
    qint64 addRecordNew(const std::any& contact) override;
    // Sends the queue (0 add, 1 update) and empties it; the phone's answer:
    // a WSCollectionOfPSRawContact for 0, a WSCollectionOfPSRawContactMetaData for 1.
    std::any excute(qint64 command) override;
    void dropQueued() override;
    // Sends the queue in an asynchronous transaction; the number queued
    // (0 when none), or 0 when the phone refused or the call threw.
    qint64 doASync(qint64 command, const QString& uuid, bool lastBatch) override;
    QString getASyncUUID() override;
    bool setOperationSizeOfAsync(qint32 count) override;

    // QList<std::shared_ptr<WSPSContactGroup>>.
    std::any getGroupList() override;
    // Of a WSPSContactGroup: the group as stored.
    std::any addGroup(const std::any& group) override;
    // Of a WSPSContactGroup: the reply text (QString).
    std::any updateGroup(const std::any& group) override;
    // QList<std::shared_ptr<WSPSContactFolderInfo>>.
    std::any getContactFolderInfos() override;
    // Of a WSPSContactFolderInfo: a bool, true when accepted.
    std::any addContactFolderInfo(const std::any& folder) override;

    // "yyyy-MM-dd HH:mm:ss" in GMT; "1970-01-01 00:00:00" for none.
    static QString dateText(const QDateTime& date);

protected:
    const char* lastErrorLogPrefix() const override { return "Pimora log: Contact APK last error, "; }

private:
    QXContactIO() = default;
    std::any keepList(const std::shared_ptr<WSCollectionOfPSRawContactMetaData>& list, bool threw);
    std::shared_ptr<WSCollectionOfPSRawContact> getBatchOf(const std::optional<QList<std::shared_ptr<WSMyIDLong>>>& ids);
    std::shared_ptr<WSCollectionOfPSRawContactMetaData> editBatchOf(const std::optional<ContactList>& contacts);

    std::shared_ptr<WSCollectionOfPSRawContactMetaData> m_metaData;
    ContactList m_recordArr;
};

} // namespace phonio
