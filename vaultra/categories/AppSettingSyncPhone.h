#pragma once
// The applications on the phone that take part in its backup: item ids are
// their positions in the listing, stamps 0. While the category is
// transferred the phone is told every 9 seconds that a copy runs.
#include "BaseSyncPhone.h"

class AppSettingIO;
class BARCopyReport;

class AppSettingSyncPhone : public BaseSyncPhone
{
public:
    explicit AppSettingSyncPhone(std::shared_ptr<DeviceIO> io);
    ~AppSettingSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }
    bool answers(Optional operation) const override;
    void startSync(bool backup) override;
    void endSync(bool backup) override;

    void copyingReport();

    QString className() const override { return QStringLiteral("AppSettingSyncPhone"); }

private:
    std::shared_ptr<AppSettingIO> appIO() const;

    std::unique_ptr<BARCopyReport> m_copyTimer;
};
