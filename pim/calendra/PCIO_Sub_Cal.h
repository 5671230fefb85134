#pragma once
// Calendra's PC side: one calendar of the calendar store. A row is a series
// (standing for all its occurrences in the period) or a detached
// occurrence; rows pair by the GUID of the event uid.
#include "CalendarStore.h"
#include "IQXIO.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class WSPSCalEvent;

class PCIO_Sub_Cal : public IQXIO
{
public:
    explicit PCIO_Sub_Cal(const QString& storeFolder = CalendarStore::defaultFolder());

    void f_SetSyncPeriod(const QDateTime& start, const QDateTime& end) override;
    // None when no calendar takes events or the calendar cannot be read; an
    // empty list for an empty calendar.
    std::unique_ptr<QXBackList> f_GetEditList() override;
    // A PCIO_ItemPtr holding the row's CalendarEvent.
    std::any f_Get(qint64 nid, qint64 nindex) override;
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    qint64 f_FindItem(const std::any& item, QXBackList* list) override;
    bool f_IsSame(const std::any&) override { return false; }
    bool f_IsOK() override { return true; }
    QString f_GetID() override { return QStringLiteral("iCal"); }

    bool initCalendar();
    bool isEventCal(const CalendarInfo& calendar);
    void allExcludedDates();
    bool allEvents();
    QString calendarUid() const { return m_calendar; }

private:
    bool addEvent(const WSPSCalEvent& phone, QxBackItem* prt);

    CalendarStore m_store;
    QString m_calendar;
    QList<CalendarEvent> mEvents;
    QList<QList<CalendarEvent>> mExceptions;
    QList<QList<QDateTime>> mExceptionsDateForDel;
    QDateTime mStartDate;
    QDateTime mEndDate;
    QStringList mUids;
    QList<QList<QDateTime>> mExcludedDates;
};
