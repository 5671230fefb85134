#pragma once
// Calendar-store events and phone events, each way.
#include "CalendarStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class WSPSCalEvent;

// The phone event of a store event. id -1 makes a new event; with an id the
// recurrence, its length and the excluded dates are always sent so that the
// phone clears what the store no longer has.
std::shared_ptr<WSPSCalEvent> f_WSPSCalEvent(const CalendarEvent& event, const QString& accountName,
                                             const QString& accountType, qint64 id, qint64 calendarID,
                                             const QList<QDateTime>& exceptDates);

// The IANA name the phone reads a store zone by (a Windows name mapped, a
// writer's prefix dropped); the system zone for floating times and for a
// name not known here.
QString phoneTimeZone(const QString& zone);

// Minutes before the event's start its alarm goes off, as a phone reminder
// holds it (an alarm relative to the end or at a fixed time included);
// none for an alarm after the start or switched off.
std::optional<qint64> reminderMinutes(const CalendarAlarm& alarm, const CalendarEvent& event);

// The phone's sEXDate text: UTC instants, or dates for an all-day event.
QString exceptDatesText(const QList<QDateTime>& dates, bool allDay);

// Copies the phone event's fields into a store event (copyItemToPC).
void copyItemToPC(CalendarEvent& target, const WSPSCalEvent& phone);

// The store's form of a phone RRULE for a series starting at start; null
// when the rule cannot be kept (initWithString).
QString storeRecurrenceRule(const QString& rule, const QDateTime& start, const QString& timeZone = {});
