#pragma once
// The stand-in Outlook's calendar: the script forms the Outlook calendar
// plug-in sends, answered over the store's calendar events.
#include "ScriptDescriptor.h"

#include <QString>

#include <optional>

class OutlookStore;

// None when the text is not one of the calendar forms; a null result when
// it is one and fails.
std::optional<ScriptDescriptorPtr> OutlookCalendarAnswer(OutlookStore& store, const QString& script);
