#pragma once
// The call log of an iPhone backup as a read-only Mac-side store: items are
// the reader's call records by position, converted (and kept) when asked
// for. The backup's contacts tell the type of a caller's number.
#include "CalllogSyncMac.h"

WS_DECLARE_CLASS(WSCallLogRecord)
#include <QHash>
#include <QVariantList>

class iTunesDataReader;

class CalllogSyncApple : public CalllogSyncMac
{
public:
    explicit CalllogSyncApple(std::shared_ptr<DeviceIO> io);
    ~CalllogSyncApple() override;

    // Not owned; it outlives the migration.
    void setiTunesDataReader(iTunesDataReader* reader) { m_iTunesDataReader = reader; }
    // Drops the records and the converted items; the backup folder of the
    // phone is not looked at, as nothing here is stored there.
    void resetDevice() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    // The iPhone backup is never written: these do nothing and answer 0.
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;

    // nID below 0 leaves the call's id unset.
    std::shared_ptr<WSCallLogRecord> toWSCallLogRecord(const QVariantMap& record, qint64 nID) const;
    // The type code of the call's number among the phones of the backup
    // contact the call names; -1 when that is not known.
    int findAPossiblePhoneType(const QVariantMap& record) const;
    QString className() const override { return QStringLiteral("CalllogSyncApple"); }

private:
    iTunesDataReader* m_iTunesDataReader = nullptr;
    std::optional<QVariantList> m_infoArray;
    std::optional<QVariantList> m_contactArray;
    QHash<QString, WSObjectPtr> m_dataDictionary;
    // The calls came from the newer call history, whose dates count from 2001.
    bool m_newerCallHistory = false;
};
