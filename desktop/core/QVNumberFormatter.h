#pragma once
// The song-information page's number fields (track and disc numbers): digits
// only, at most three, never just "0". The check is the formatter's
// partial-string test, given the text and selection before and after an edit.
#include <QString>

class QVNumberFormatter
{
public:
    // True when the edit may stand. On a refusal for a non-digit or for "0"
    // error (when given) becomes "invalid input"; the length refusal leaves
    // it alone.
    bool isPartialStringValid(const QString& partialString, qsizetype proposedSelectionStart,
                              const QString& originalString, qsizetype originalSelectionStart,
                              QString* error = nullptr) const;
};
