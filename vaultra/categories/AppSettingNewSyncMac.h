#pragma once
// The single-archive application data: folder "AppSetting", the phone's
// reply kept as it came in 0.xml.
#include "BaseSyncMac.h"

class AppSettingNewSyncMac : public BaseSyncMac
{
public:
    explicit AppSettingNewSyncMac(std::shared_ptr<DeviceIO> io);
    ~AppSettingNewSyncMac() override;

    QString getModelName() const override { return QStringLiteral("AppSetting"); }
    QString getHtmlName() const override { return QStringLiteral("AppSetting"); }

    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool needCompare() override { return false; }

    QString className() const override { return QStringLiteral("AppSettingNewSyncMac"); }
};
