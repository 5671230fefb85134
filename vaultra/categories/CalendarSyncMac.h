#pragma once
// The backed-up calendar events: folder "Calendar", one event per item file
// (root element "WSPSCalEvent"). A backed-up event is the phone event of the
// same title, place and time (see same()).
#include "BaseSyncMac.h"

class CalendarSyncMac : public BaseSyncMac
{
public:
    explicit CalendarSyncMac(std::shared_ptr<DeviceIO> io);
    ~CalendarSyncMac() override;

    QString getModelName() const override { return QStringLiteral("Calendar"); }
    QString getHtmlName() const override { return QStringLiteral("WSPSCalEvent"); }
    void resetDevice() override;

    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    // item: the backed-up event; otherItem: the phone's.
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool answers(Optional operation) const override;
    bool needCompare() override { return true; }
    // Switches the store to restoring that backup and counts its events.
    qint64 restoreFileCount(const QString& backupUUID) override;

    QString className() const override { return QStringLiteral("CalendarSyncMac"); }

protected:
    const WSClassInfo* itemClass() const override;
    qint64 itemID(const WSObjectPtr& item) const override;
};
