#pragma once
// The backed-up call log: folder "Calllog", one call per item file (root
// element "WSCallLogRecord"). A backed-up call is on the phone when a phone
// call has the same number and date.
#include "BaseSyncMac.h"

class CalllogSyncMac : public BaseSyncMac
{
public:
    explicit CalllogSyncMac(std::shared_ptr<DeviceIO> io);
    ~CalllogSyncMac() override;

    QString getModelName() const override { return QStringLiteral("Calllog"); }
    QString getHtmlName() const override { return QStringLiteral("WSCallLogRecord"); }
    void resetDevice() override;

    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool answers(Optional operation) const override;
    bool needCompare() override { return true; }

    QString className() const override { return QStringLiteral("CalllogSyncMac"); }

protected:
    const WSClassInfo* itemClass() const override;
    qint64 itemID(const WSObjectPtr& item) const override;
};
