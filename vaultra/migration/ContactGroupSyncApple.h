#pragma once
// The contact groups of an iPhone backup as a read-only Mac-side store: one
// item per group name, a group carrying only its title.
#include "ContactGroupSyncMac.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

class iTunesDataReader;

class ContactGroupSyncApple : public ContactGroupSyncMac
{
public:
    explicit ContactGroupSyncApple(std::shared_ptr<DeviceIO> io);
    ~ContactGroupSyncApple() override;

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

    QString className() const override { return QStringLiteral("ContactGroupSyncApple"); }

private:
    iTunesDataReader* m_iTunesDataReader = nullptr;
    std::optional<QStringList> m_infoArray;
    QHash<QString, WSObjectPtr> m_dataDictionary;
};
