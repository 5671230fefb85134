#pragma once
// Storage sizes as a user reads them: the program's locale's digits, one
// decimal at most (none when it is 0), a space before the unit, and words
// that say which figure is used and which is free. A gigabyte is 1024
// megabytes, as the phone counts its storage.
#include <QString>

namespace OBLSizeText {

// Megabytes up to 1024, gigabytes above: "512 MB", "1.5 GB", "252 GB".
QString megabytesText(double megabytes);
QString bytesText(quint64 bytes);
// "180.3 GB used of 252 GB".
QString usedOfTotal(quint64 usedBytes, quint64 totalBytes);
// "71.7 GB free of 252 GB".
QString freeOfTotal(quint64 freeBytes, quint64 totalBytes);
// "71.7 GB free".
QString freeText(quint64 freeBytes);

} // namespace OBLSizeText
