#pragma once
// Hands the application list of an iPhone backup (the text item of
// ApplistSyncApple) to the phone, which offers the matching applications.
// The phone is never listed: the store only adds.
#include "BaseSyncPhone.h"

#include <QStringList>

class ApplistSyncPhone : public BaseSyncPhone
{
public:
    explicit ApplistSyncPhone(std::shared_ptr<DeviceIO> io);
    ~ApplistSyncPhone() override;

    // Whether the user chose the step; the phone is told with the list.
    bool isNeedCheck() const { return m_isNeedCheck; }
    void setIsNeedCheck(bool value) { m_isNeedCheck = value; }

    // none: the phone's applications are not listed.
    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    // 0 when the phone took the list; -1 without a text or on failure.
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }

    QString className() const override { return QStringLiteral("ApplistSyncPhone"); }

private:
    bool m_isNeedCheck = false;
};
