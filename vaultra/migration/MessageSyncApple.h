#pragma once
// The text messages of an iPhone backup as a read-only Mac-side store: items
// are the reader's message records by position (messages with attachments
// are not among them), converted on each get.
#include "MessageSyncMac.h"

WS_DECLARE_CLASS(WSSMSMessage)
#include <QHash>
#include <QVariantList>

class iTunesDataReader;

class MessageSyncApple : public MessageSyncMac
{
public:
    explicit MessageSyncApple(std::shared_ptr<DeviceIO> io);
    ~MessageSyncApple() override;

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

    static std::shared_ptr<WSSMSMessage> buildMessage(const QVariantMap& record);
    QString className() const override { return QStringLiteral("MessageSyncApple"); }

private:
    iTunesDataReader* m_iTunesDataReader = nullptr;
    std::optional<QVariantList> m_infoArray;
};
