#pragma once
// The backed-up contacts: folder "Contact", one raw contact per item file
// (root element "WSPSRawContact"), filed under its metadata's id. It decides
// which backed-up contact is the same person as a contact on the phone.
#include "BaseSyncMac.h"

WS_DECLARE_CLASS(WSPSRawContact)

class ContactSyncMac : public BaseSyncMac
{
public:
    explicit ContactSyncMac(std::shared_ptr<DeviceIO> io);
    ~ContactSyncMac() override;

    QString getModelName() const override { return QStringLiteral("Contact"); }
    QString getHtmlName() const override { return QStringLiteral("WSPSRawContact"); }
    void resetDevice() override;

    // -1 for an item without metadata, which has no id to be filed under.
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    // Same name key (given, middle and family name run together) and the
    // same e-mail addresses and numbers, pairwise and exactly.
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool answers(Optional operation) const override;
    bool needCompare() override { return true; }

    static bool isSameContact(const WSPSRawContact& backedUp, const WSPSRawContact& onPhone);

    QString className() const override { return QStringLiteral("ContactSyncMac"); }

protected:
    const WSClassInfo* itemClass() const override;
    qint64 itemID(const WSObjectPtr& item) const override;
};
