#pragma once
// The phone's text messages as a store: listed with their dates as stamps,
// added in batches, never edited on the phone.
#include "BaseSyncPhone.h"

#include <QHash>

class MessageIO;
WS_DECLARE_CLASS(WSSMSMessage)

class MessageSyncPhone : public BaseSyncPhone
{
public:
    explicit MessageSyncPhone(std::shared_ptr<DeviceIO> io);
    ~MessageSyncPhone() override;

    std::optional<SyncList> getList() override;
    // The listing in the parts the IO reads it in.
    bool getListInParts(const SyncListPart& onPart) override;
    // The phone's message ids alone.
    std::optional<QList<qint64>> itemIDs() override;
    bool answers(Optional operation) const override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    qint64 addBatch(const WSObjectList& items) override;
    // -1: messages on the phone are never edited.
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return true; }
    bool supportEditBatch() override { return false; }

    // The message to send for a backed-up one; the id only when it is 0 or more.
    std::shared_ptr<WSSMSMessage> newWSSMSMessage(const WSSMSMessage& source, qint64 nID) const;

    // Both flags false in a backup; in a restore, the phone's SIM count and
    // the dual-SIM flag of the restored backup's device record.
    static void setDualSIMFlags(BaseSyncPhone& store);

    QString className() const override { return QStringLiteral("MessageSyncPhone"); }

private:
    std::shared_ptr<MessageIO> messageIO() const;

    QHash<qint64, std::shared_ptr<WSSMSMessage>> m_dataDictionary;
};
