#pragma once
// Calendar-store events and phone events, each way.
#include "CalendarStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class WSPSCalEvent;

// The phone event of a store event. id -1 makes a new event; with an id the
// recurrence, its length and the excluded dates are always sent so that the
// phone clears what the store no longer has.
std::shared_ptr<WSPSCalEvent> f_WSPSCalEvent(const CalendarEvent& event, const QString& accountName,
                                             const QString& accountType, qint64 id, qint64 calendarID,
                                             const QList<QDateTime>& exceptDates);

// The phone's sEXDate text: UTC instants, or dates for an all-day event.
QString exceptDatesText(const QList<QDateTime>& dates, bool allDay);

// Copies the phone event's fields into a store event (copyItemToPC).
void copyItemToPC(CalendarEvent& target, const WSPSCalEvent& phone);

// The store's form of a phone RRULE for a series starting at start; null
// when the rule cannot be kept (initWithString).
QString storeRecurrenceRule(const QString& rule, const QDateTime& start, const QString& timeZone = {});
