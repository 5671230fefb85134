#pragma once
// Calendra's PC side: the calendars of the calendar store that take
// events, every one of them (the first is where the phone's new events go).
// A row is a series (standing for all its occurrences in the period) or a
// detached occurrence; rows pair by the GUID of the event uid. A phone's
// change edits the row's event in its own calendar, in place; the changes
// of a run are kept in memory and each calendar file is written once, by
// f_Commit at the end of the pass (a run that keeps no pairs writes none).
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
    bool f_Commit() override;
    QString f_GetID() override { return QStringLiteral("iCal"); }
    // The events of the last edit list that could not be read (a file the
    // store refuses, an event without a start): known by their uid, after
    // the rows, so that their pairs are left as they stand.
    bool f_IsNotRead(qint64 nindex) override;
    // The calendar files (and events) the last edit list could not read.
    QStringList f_NotReadNames() override;

    // False when no calendar takes events, or when a calendar file of the
    // folder can be neither read nor its events named: they are not known
    // to be gone.
    bool initCalendar();
    // Whether the calendar takes events, as its file and folder say: a
    // calendar is never written to find out.
    bool isEventCal(const CalendarInfo& calendar);
    void allExcludedDates();
    bool allEvents();
    // The calendar new events go to; every calendar synchronised.
    QString calendarUid() const { return m_calendar; }
    QStringList calendarUids() const { return m_calendars; }

private:
    bool addEvent(const WSPSCalEvent& phone, QxBackItem* prt);
    void fillRecord(const CalendarEvent& event, QxBackItem* prt) const;

    CalendarStore m_store;
    QString m_calendar;
    QStringList m_calendars;
    // The files the folder's last look could not read, and their events.
    QStringList m_notRead;
    QList<UnreadEvent> m_unreadFiles;
    // Events of readable files the last edit list refused.
    QList<UnreadEvent> m_refused;
    QList<CalendarEvent> mEvents;
    // The calendar of each row.
    QStringList mRowCalendars;
    QList<QList<CalendarEvent>> mExceptions;
    QList<QList<QDateTime>> mExceptionsDateForDel;
    QDateTime mStartDate;
    QDateTime mEndDate;
    QStringList mUids;
    QList<QList<QDateTime>> mExcludedDates;
};
