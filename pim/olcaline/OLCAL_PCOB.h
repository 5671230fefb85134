#pragma once
// One Outlook event as the fast edit list reads it, beside its pair record
// (nIDPC the event id, ldtPC the modification in ms, nUse 0 until matched).
// Texts left null are missing values; times are ms since 1970 UTC except
// the reminder lead, which is minutes.
#include "QXBackList.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

struct OLCAL_PCOB
{
    QxBackItem m_kbi;
    QString m_OL_subject;
    QString m_OL_location;
    // Kept for the event's iCalendar text; the fast edit list never reads it.
    QString m_OL_icalendar_data;
    qint64 m_OL_start_time = 0;
    qint64 m_OL_end_time = 0;
    qint64 m_OL_reminder_time = 0;
    bool m_OL_has_reminder = false;
    bool m_OL_all_day_flag = false;
    // RRULE text; null when the event does not recur.
    QString m_OL_recurrence;
    QString m_OL_timezone;
    bool m_OL_is_occurrence = false;
    // For a changed occurrence: the start of the series instance it replaces.
    qint64 m_OL_recurrence_time = 0;
    qint64 m_OL_master_id = 0;
    QList<QDateTime> m_OL_exceptDates;
};
using OLCAL_PCOBPtr = std::shared_ptr<OLCAL_PCOB>;
