#pragma once
// The phone's call log as a store: listed with the calls' dates as stamps,
// added in batches, never edited; after a restore the phone is asked to link
// the calls to its contacts.
#include "BaseSyncPhone.h"

#include <QHash>

class CalllogIO;
WS_DECLARE_CLASS(WSCallLogRecord)

class CalllogSyncPhone : public BaseSyncPhone
{
public:
    explicit CalllogSyncPhone(std::shared_ptr<DeviceIO> io);
    ~CalllogSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    qint64 addBatch(const WSObjectList& items) override;
    // -1: calls on the phone are never edited.
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return true; }
    bool supportEditBatch() override { return false; }
    bool answers(Optional operation) const override;
    void endSync(bool backup) override;

    // The call to send for a backed-up one; the id only when it is 0 or more.
    std::shared_ptr<WSCallLogRecord> newWSCallLogRecord(const WSCallLogRecord& source, qint64 nID) const;

    QString className() const override { return QStringLiteral("CalllogSyncPhone"); }

private:
    std::shared_ptr<CalllogIO> calllogIO() const;

    QHash<QString, std::shared_ptr<WSCallLogRecord>> m_dataDictionary;
};
