#include "WSTextConversions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <cstdlib>
#include <locale.h>

namespace {

bool isCSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

qsizetype skipSpace(QStringView text, qsizetype i = 0)
{
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    return i;
}

template <class Integer>
Integer integerValue(QStringView text)
{
    qsizetype i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Accumulate towards the sign's side so that the smallest value, whose
    // magnitude has no positive counterpart, needs no special case.
    Integer value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i].unicode() - '0';
        if (negative) {
            if (value < (std::numeric_limits<Integer>::min() + digit) / 10)
                return std::numeric_limits<Integer>::min();
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<Integer>::max() - digit) / 10)
                return std::numeric_limits<Integer>::max();
            value = value * 10 + digit;
        }
    }
    return value;
}

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

qint32 WSTextConversions::intValue(QStringView text)
{
    return integerValue<qint32>(text);
}

qint64 WSTextConversions::longLongValue(QStringView text)
{
    return integerValue<qint64>(text);
}

float WSTextConversions::floatValue(QStringView text)
{
    // Only the plain decimal form is taken (no hexadecimal, infinity or NaN
    // words); the scan finds its end, the C library rounds it.
    qsizetype i = skipSpace(text);
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0.0f;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e]))
                ++e;
            i = e;
        }
    }
    const std::string number = text.mid(start, i - start).toLatin1().toStdString();
    return strtof_l(number.c_str(), nullptr, cLocale());
}

bool WSTextConversions::boolValue(QStringView text)
{
    qsizetype i = skipSpace(text);
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const char16_t c = text[i].unicode();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

QString WSTextConversions::stringWithInt(qint32 value)
{
    return QString::number(value);
}

QString WSTextConversions::stringWithLongLong(qint64 value)
{
    return QString::number(value);
}

QString WSTextConversions::stringWithFloat(float value)
{
    char buffer[64];
    const double wide = value;
    if (std::isnan(wide))
        return std::signbit(wide) ? QStringLiteral("-nan") : QStringLiteral("nan");
    // Fixed notation with six decimals is "%f", whatever the locale says.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, wide, std::chars_format::fixed, 6);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString WSTextConversions::stringWithBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
