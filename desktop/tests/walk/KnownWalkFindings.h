#pragma once
// Findings of the page walk that are known and waiting for their fix in the
// program's words, symbols or colours, each by its page and its finding
// ("fault: widget"). A finding listed here does not fail the walk; an entry
// whose finding is gone is simply no longer met.
#include <QString>

namespace walk {

bool isKnownFinding(const QString& page, const QString& finding);

} // namespace walk
