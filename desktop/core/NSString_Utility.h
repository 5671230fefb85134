#pragma once
// The desktop's string category: texts for sizes, durations, flags and
// resolutions, the folder test on paths, the digest and the CSV helpers.
// A null QString stands for a missing text. (The category's `empty` is
// QString::isEmpty.)
#include <QString>
#include <QStringList>
#include <QtGlobal>

// "%llu bytes" below 1024, "%.0f KB" below 1048576, else "%.0f MB".
QString stringForSize(quint64 bytes);
// "m:ss" below an hour, else "h:mm:ss". Seconds are rounded (halves away
// from zero) before the text is split, so 59,500 ms reads "1:00".
QString stringForDuration(qint64 milliseconds);
QString stringForBool(bool value);
// The text followed by " px"; the empty text for a missing or empty one.
QString stringForRes(const QString& resolution);

// Compared lower-cased: the path is the folder or lies below it.
bool hasPrefixFolder(const QString& path, const QString& folder);
// MD5 of the UTF-8 bytes up to the first zero byte, 32 lower-case digits.
QString md5(const QString& text);

// A missing component adds nothing; else "," (when text is not empty) and
// the component as it is, unquoted.
void appendCSVComponent(QString& text, const QString& component);
// A null text for an empty list.
QString stringWithCSVComponents(const QStringList& components);
// Fields separated by ","; white space and line ends before a field are
// skipped; a field that opens with a double quote runs to the next one
// (both dropped). Two commas in a row give an empty field.
QStringList csvComponents(const QString& text);
