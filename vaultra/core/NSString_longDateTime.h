#pragma once
// A phone time stamp text, "yyyy-MM-dd HH:mm:ss" in GMT, as milliseconds
// since 1970 (what the contact and calendar stores use as item stamps).
#include <QString>

// 0 for a text that does not parse.
qint64 longDateTime(const QString& text);
