#pragma once
// Findings of the page walk that are known and waiting for their fix in the
// program's words, symbols or colours, each as "page | fault: widget". A
// finding listed here does not fail the walk; an entry whose finding is gone
// is simply no longer met. Remove an entry with the fix that ends it.
#include <QString>

namespace walk {

bool isKnownFinding(const QString& pageAndFinding);

} // namespace walk
