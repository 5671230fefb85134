#include "QVNumberFormatter.h"

#include <algorithm>

bool QVNumberFormatter::isPartialStringValid(const QString& partialString, qsizetype proposedSelectionStart,
                                             const QString& originalString, qsizetype originalSelectionStart,
                                             QString* error) const
{
    // What the edit typed: the proposed text between the old and the new
    // selection start (nothing for a deletion).
    const qsizetype from = std::clamp<qsizetype>(originalSelectionStart, 0, partialString.size());
    const qsizetype to = std::clamp<qsizetype>(proposedSelectionStart, 0, partialString.size());
    const QString inserted = to > from ? partialString.mid(from, to - from) : QString();

    if (!inserted.isEmpty() && originalString.size() >= 3)
        return false;
    const bool digitsOnly = std::all_of(inserted.begin(), inserted.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!digitsOnly || partialString == QLatin1String("0")) {
        if (error)
            *error = QStringLiteral("invalid input");
        return false;
    }
    return true;
}
