#pragma once
// How a calendar store hands one entry to the phone side: the store's own
// entry (Outlook's property list of one event, or the Calendar store's
// event) and the instants of the series' deleted or moved occurrences. The
// store fills it in f_Get; the phone side only reads it.
#include <QDateTime>
#include <QList>

#include <any>
#include <memory>

struct PCIO_Item
{
    std::any item;
    QList<QDateTime> exceptDates;
};
using PCIO_ItemPtr = std::shared_ptr<PCIO_Item>;
