#pragma once
// The single-archive application data on the phone: one item, "0". Its
// restore is refused: the phone's one archive cannot be split back into the
// package data the phone takes per application.
#include "BaseSyncPhone.h"

class AppSettingNewSyncPhone : public BaseSyncPhone
{
public:
    explicit AppSettingNewSyncPhone(std::shared_ptr<DeviceIO> io);
    ~AppSettingNewSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }

    QString className() const override { return QStringLiteral("AppSettingNewSyncPhone"); }
};
