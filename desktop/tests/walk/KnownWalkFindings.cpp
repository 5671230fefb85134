#include "KnownWalkFindings.h"

#include <QSet>

namespace walk {

namespace {

// Texts, symbols and colours of the pages, fixed apart from the layout.
const char* const kKnown[] = {
    nullptr,
};

} // namespace

bool isKnownFinding(const QString& pageAndFinding)
{
    static const QSet<QString> known = [] {
        QSet<QString> entries;
        for (const char* entry : kKnown) {
            if (entry)
                entries.insert(QString::fromUtf8(entry));
        }
        return entries;
    }();
    return known.contains(pageAndFinding);
}

} // namespace walk
