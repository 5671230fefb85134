#pragma once
// The backed-up blocked numbers: folder "BlockedNumber", one number per item
// file (root element "WSPSBlockedNumber"). A backed-up number is the phone's
// blocked number of exactly the same text.
#include "BaseSyncMac.h"

class BlockedNumberSyncMac : public BaseSyncMac
{
public:
    explicit BlockedNumberSyncMac(std::shared_ptr<DeviceIO> io);
    ~BlockedNumberSyncMac() override;

    QString getModelName() const override { return QStringLiteral("BlockedNumber"); }
    QString getHtmlName() const override { return QStringLiteral("WSPSBlockedNumber"); }
    void resetDevice() override;

    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool answers(Optional operation) const override;
    bool needCompare() override { return true; }

    QString className() const override { return QStringLiteral("BlockedNumberSyncMac"); }

protected:
    const WSClassInfo* itemClass() const override;
    qint64 itemID(const WSObjectPtr& item) const override;
};
