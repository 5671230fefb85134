#pragma once
// The music pages' counted texts: a localized text with one count in it
// ("%1 Songs"). The tables write the count as %1; a text without it (a
// table that uses the key for a plain title too) gets the count before it.
#include <QString>

namespace QVMusicTexts {

QString countText(const QString& key, qint64 count);
// The key's text, localized.
QString text(const char* key);

} // namespace QVMusicTexts
