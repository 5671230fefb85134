#pragma once
// The calendar records of an iPhone backup (see iTunesDataReader::getCalendars)
// as the phone's events, with the recurrence rule written from the iPhone's
// recurrence columns.
#include "WSValue.h"

#include <QString>
#include <QVariantMap>

WS_DECLARE_CLASS(WSPSCalEvent)

std::shared_ptr<WSPSCalEvent> ToWSPSCalEvent(const QVariantMap& record);

// The rule text ("FREQ=WEEKLY;INTERVAL=2;UNTIL=20121231T230000Z;"), or a null
// text for an event that does not recur or recurs in a way the phone lacks.
QString ffsf(const QVariantMap& record);
