#pragma once
// The contacts of an iPhone backup as a read-only Mac-side store: items are
// the reader's contact records by position, converted to raw contacts (and
// kept) when asked for.
#include "ContactSyncMac.h"

#include <QHash>
#include <QVariantList>

class iTunesDataReader;

class ContactSyncApple : public ContactSyncMac
{
public:
    explicit ContactSyncApple(std::shared_ptr<DeviceIO> io);
    ~ContactSyncApple() override;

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

    QString className() const override { return QStringLiteral("ContactSyncApple"); }

private:
    iTunesDataReader* m_iTunesDataReader = nullptr;
    std::optional<QVariantList> m_infoArray;
    QHash<QString, WSObjectPtr> m_dataDictionary;
};
