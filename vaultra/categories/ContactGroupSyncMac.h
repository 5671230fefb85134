#pragma once
// The backed-up contact groups: folder "ContactGroup", one group per item
// file (root element "WSPSContactGroup"). A backed-up group is the phone
// group of exactly the same title. The contact store of a restore reads the
// backed-up titles from here.
#include "BaseSyncMac.h"

class ContactGroupSyncMac : public BaseSyncMac
{
public:
    explicit ContactGroupSyncMac(std::shared_ptr<DeviceIO> io);
    ~ContactGroupSyncMac() override;

    QString getModelName() const override { return QStringLiteral("ContactGroup"); }
    QString getHtmlName() const override { return QStringLiteral("WSPSContactGroup"); }
    void resetDevice() override;

    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool answers(Optional operation) const override;
    bool needCompare() override { return true; }

    QString className() const override { return QStringLiteral("ContactGroupSyncMac"); }

protected:
    const WSClassInfo* itemClass() const override;
    qint64 itemID(const WSObjectPtr& item) const override;
};
