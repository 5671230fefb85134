#pragma once
// The phone-side store of contact groups, over the contacts' ContactIO: the
// account's groups stamped by their sSync4 text; a restored group is a titled
// group of the PC-sync account.
#include "BaseSyncPhone.h"

#include <QHash>

class ContactIO;
WS_DECLARE_CLASS(WSPSContactGroup)

class ContactGroupSyncPhone : public BaseSyncPhone
{
public:
    explicit ContactGroupSyncPhone(std::shared_ptr<DeviceIO> io);
    ~ContactGroupSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }

    // The group to send for a backed-up one: its title under the IO's
    // account, with the phone id nID when it is not -1; none without a title.
    std::shared_ptr<WSPSContactGroup> newWSPSContactGroup(const WSPSContactGroup& source, qint64 nID) const;

    QString className() const override { return QStringLiteral("ContactGroupSyncPhone"); }

private:
    std::shared_ptr<ContactIO> contactIO() const;

    QHash<QString, std::shared_ptr<WSPSContactGroup>> m_dataDictionary;
};
