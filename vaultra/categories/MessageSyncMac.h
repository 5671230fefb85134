#pragma once
// The backed-up text messages: folder "Message", one message per item file
// (root element "WSSMSMessage"). A backed-up message is on the phone when a
// phone message has the same address and date.
#include "BaseSyncMac.h"

class MessageSyncMac : public BaseSyncMac
{
public:
    explicit MessageSyncMac(std::shared_ptr<DeviceIO> io);
    ~MessageSyncMac() override;

    QString getModelName() const override { return QStringLiteral("Message"); }
    QString getHtmlName() const override { return QStringLiteral("WSSMSMessage"); }
    void resetDevice() override;

    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool answers(Optional operation) const override;
    bool needCompare() override { return true; }

    QString className() const override { return QStringLiteral("MessageSyncMac"); }

protected:
    const WSClassInfo* itemClass() const override;
    qint64 itemID(const WSObjectPtr& item) const override;
};
