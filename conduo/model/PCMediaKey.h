#pragma once
// The one key under which a phone path or file name is compared, cached and
// looked up without regard to case: composed (NFC) and case-folded. The path
// as the phone gave it still serves I/O and records; only the key is folded.
#include <QString>

inline QString PCMediaKey(const QString& pathOrName)
{
    return pathOrName.normalized(QString::NormalizationForm_C).toCaseFolded();
}
