#pragma once
// An edit of an event that is not the user's own (a virtual or a phone-made
// one) makes it a manual event first: both steps land together or not at
// all.
#include "OBLEventDBManager.h"
#include "OBLManualEvent.h"

#include <QStringList>

#include <algorithm>
#include <memory>

// Converts with convert (an OBLManualEvent or nil) and makes edit on the
// result, in one store transaction: nil, and nothing stored, when either
// fails.
template<class Convert, class Edit>
std::shared_ptr<OBLEvent> editAsManualEvent(OBLEventDBManager& store, Convert&& convert, Edit&& edit)
{
    std::shared_ptr<OBLEvent> result;
    const bool ok = store.inStoreTransaction([&] {
        const std::shared_ptr<OBLManualEvent> manual = convert();
        result = manual ? edit(*manual) : nullptr;
        return result != nullptr;
    });
    return ok ? result : nullptr;
}

// Whether mediaIDs name every one of an event's files: a split of them all
// is a merge.
inline bool namesEveryFile(const QStringList& eventFiles, const QStringList& mediaIDs)
{
    return eventFiles.size() == mediaIDs.size()
        && std::all_of(mediaIDs.cbegin(), mediaIDs.cend(), [&](const QString& id) { return eventFiles.contains(id); });
}
