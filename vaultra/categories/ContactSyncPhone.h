#pragma once
// The phone-side store of contacts: the PC-sync account's raw contacts with
// their update-time stamps, fetched singly or 20 at a time, and the copy of a
// backed-up raw contact into what is sent to the phone (newRawContact), with
// group memberships moved from the backed-up phone's groups to this phone's
// groups of the same title.
#include "BaseSyncPhone.h"

#include <QHash>
#include <QString>

class ContactIO;
WS_DECLARE_CLASS(WSPSRawContact)

class ContactSyncPhone : public BaseSyncPhone
{
public:
    explicit ContactSyncPhone(std::shared_ptr<DeviceIO> io);
    ~ContactSyncPhone() override;

    // id text -> stamp; also rebuilds the two group maps when a group store
    // is set (restore and migration). None when the phone did not list.
    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return true; }
    bool supportEditBatch() override { return true; }
    qint64 addBatch(const WSObjectList& items) override;
    WSObjectPtr newEditItem(const WSObjectPtr& item, qint64 nID) override;
    qint64 editBatch(const WSObjectList& items) override;

    bool answers(Optional operation) const override;
    // Fetches the listed contacts 20 ids a request into the cache.
    void getBatchData(const SyncList& list, const OBLOperation& operation, const DCDevice* device) override;
    void startSync(bool backup) override;
    void endSync(bool backup) override;
    bool supportASync() override { return false; }
    bool addASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch) override;
    bool editASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch) override;
    bool setOperationSizeOfAsync(qint32 size) override;

    // The store of the backed-up contact groups (restore), or none.
    void setContactGroupSyncMac(const std::shared_ptr<BaseSyncAction>& store) { m_contactGroupSyncMac = store; }

    // The raw contact to send for a backed-up one: a new contact (nID -1) or
    // the full update of the phone contact nID (edit mode: every copied
    // field flagged, so what the backup lacks is cleared).
    std::shared_ptr<WSPSRawContact> newRawContact(const WSPSRawContact& source, qint64 nID) const;

    const QHash<QString, QString>& macContactGroupDictionary() const { return m_macContactGroupDictionary; }
    const QHash<QString, QString>& phoneContactGroupDictionary() const { return m_phoneContactGroupDictionary; }

    QString className() const override { return QStringLiteral("ContactSyncPhone"); }

    // The batch size of a prefetch; fixed, unlike the transfer's batches.
    static constexpr int prefetchBatch = 20;

private:
    std::shared_ptr<ContactIO> contactIO() const;
    WSObjectList newRawContacts(const WSObjectList& items, qint64 nID) const;
    void rebuildGroupDictionaries(ContactIO& io);

    QHash<QString, std::shared_ptr<WSPSRawContact>> m_dataDictionary;
    std::shared_ptr<BaseSyncAction> m_contactGroupSyncMac;
    // backed-up group id text -> title
    QHash<QString, QString> m_macContactGroupDictionary;
    // title -> this phone's group id text
    QHash<QString, QString> m_phoneContactGroupDictionary;
};
