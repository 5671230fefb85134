#pragma once
// The applications of an iPhone backup as a read-only store of one item, id 0:
// their bundle identifiers, sorted regardless of letter case and joined by
// commas (a MigrationItem holding the text). Never matched against the phone.
#include "BaseSyncMac.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

class iTunesDataReader;

class ApplistSyncApple : public BaseSyncMac
{
public:
    explicit ApplistSyncApple(std::shared_ptr<DeviceIO> io);
    ~ApplistSyncApple() override;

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

    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }
    bool needCompare() override { return false; }
    bool answers(Optional operation) const override;
    QString className() const override { return QStringLiteral("ApplistSyncApple"); }

private:
    iTunesDataReader* m_iTunesDataReader = nullptr;
    QStringList m_applists;
};
