#pragma once
// The text forms of web-service numbers and Booleans, the same in every
// locale (a desktop process runs in the user's locale; the wire does not).
//
// Reading never fails: leading white space (space, tab, line feed, vertical
// tab, form feed, carriage return) is skipped, text after the number is
// ignored, no number gives 0, and a number beyond the range saturates (int,
// long long) or becomes an infinity (float).
#include <QString>
#include <QStringView>

class WSTextConversions
{
public:
    WSTextConversions() = delete;

    // Optional "+" or "-", then decimal digits.
    static qint32 intValue(QStringView text);
    static qint64 longLongValue(QStringView text);
    // Optional sign, digits with at most one ".", optional exponent; "." is
    // the decimal point.
    static float floatValue(QStringView text);
    // Optional sign and any zeros, then true when the next character is one
    // of "YyTt" or a digit 1 to 9: "true", "yes" and "1" read true; "false",
    // "0" and the empty text read false.
    static bool boolValue(QStringView text);

    static QString stringWithInt(qint32 value);         // "%d"
    static QString stringWithLongLong(qint64 value);    // "%qi"
    static QString stringWithFloat(float value);        // "%f" of the value widened to double
    static QString stringWithBool(bool value);          // "true" or "false"
};
