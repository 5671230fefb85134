#pragma once
// The events of the PC-sync calendar on the phone, stamped with their update
// time. Backed-up events are written back into that calendar as copies made
// by newWSPSCalEvent.
#include "BaseSyncPhone.h"

#include <QHash>

class CalendarIO;
WS_DECLARE_CLASS(WSPSCalEvent)

class CalendarSyncPhone : public BaseSyncPhone
{
public:
    explicit CalendarSyncPhone(std::shared_ptr<DeviceIO> io);
    ~CalendarSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return true; }
    bool supportEditBatch() override { return true; }
    qint64 addBatch(const WSObjectList& items) override;
    WSObjectPtr newEditItem(const WSObjectPtr& item, qint64 nID) override;
    qint64 editBatch(const WSObjectList& items) override;
    bool answers(Optional operation) const override;
    void startSync(bool backup) override;
    void endSync(bool backup) override;
    bool supportASync() override { return false; }
    bool addASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch) override;
    bool editASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch) override;
    bool setOperationSizeOfAsync(qint32 size) override;

    // The event sent to the phone for a backed-up one: as new for id -1
    // (owner "Outlook", no _ID), as an overwrite of phone event id otherwise
    // (every copied field flagged).
    std::shared_ptr<WSPSCalEvent> newWSPSCalEvent(const WSPSCalEvent& source, qint64 nID) const;

    QString className() const override { return QStringLiteral("CalendarSyncPhone"); }

private:
    std::shared_ptr<CalendarIO> calendarIO() const;

    QHash<qint64, std::shared_ptr<WSPSCalEvent>> m_dataDictionary;
};
