#pragma once
// The phone's blocked callers, over the contacts' ContactIO. The phone keeps
// no version of them (every stamp is 0, so every backup copies them afresh);
// a restore adds the numbers the phone lacks and never changes or removes one.
#include "BaseSyncPhone.h"

#include <QHash>
#include <QList>

class ContactIO;
WS_DECLARE_CLASS(WSPSBlockedNumber)

class BlockedNumberSyncPhone : public BaseSyncPhone
{
public:
    explicit BlockedNumberSyncPhone(std::shared_ptr<DeviceIO> io);
    ~BlockedNumberSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    // -1: the phone's blocked numbers are never changed or removed.
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }

    // The number to send for a backed-up one; none without a number.
    static std::shared_ptr<WSPSBlockedNumber> newWSPSBlockedNumber(const WSPSBlockedNumber& source, qint64 nID);

    QString className() const override { return QStringLiteral("BlockedNumberSyncPhone"); }

private:
    std::shared_ptr<ContactIO> contactIO() const;

    QList<std::shared_ptr<WSPSBlockedNumber>> m_list;
    QHash<QString, std::shared_ptr<WSPSBlockedNumber>> m_dataDictionary;
};
