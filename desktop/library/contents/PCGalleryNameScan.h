#pragma once
// Hand-written scans of the camera's burst and highlight-video name forms.
// Each answers exactly what a whole-name, case-blind match of its form
// would ("IMAG" digits "_BURST" digits, then any characters of one line):
// grouping and counting test every file of a library against several forms,
// and a regular expression per test cost most of that work.
#include <QString>
#include <QStringView>

namespace PCGalleryNameScan {

inline bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isWordChar(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// The case-blind literal (upper-case ASCII) at the index.
inline bool hasAt(QStringView name, qsizetype at, QLatin1StringView upper)
{
    if (at < 0 || at + upper.size() > name.size())
        return false;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const char16_t c = name[at + i].unicode();
        const char16_t folded = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        if (folded != char16_t(upper[i].unicode()))
            return false;
    }
    return true;
}

// The index after the run of digits from at.
inline qsizetype digitsEnd(QStringView name, qsizetype at)
{
    while (at < name.size() && isDigit(name[at]))
        ++at;
    return at;
}

// What follows a form's fixed start: any characters but a line break.
inline bool restIsOneLine(QStringView name, qsizetype from)
{
    for (qsizetype i = from; i < name.size(); ++i) {
        if (name[i] == u'\n')
            return false;
    }
    return true;
}

// "IMAG" digits token digits, and "_COVER" right after those digits when
// asked.
inline bool burstForm(QStringView name, QLatin1StringView token, bool cover)
{
    if (!hasAt(name, 0, QLatin1StringView("IMAG")))
        return false;
    const qsizetype number = digitsEnd(name, 4);
    if (number == 4 || !hasAt(name, number, token))
        return false;
    const qsizetype shot = digitsEnd(name, number + token.size());
    if (shot == number + token.size())
        return false;
    if (cover && !hasAt(name, shot, QLatin1StringView("_COVER")))
        return false;
    return restIsOneLine(name, shot);
}

// The old form: "IMAG", word characters, then "_QUOVA" and what must
// follow it (tail answers the index after it, or -1).
template<class Tail>
bool oldQuovaForm(QStringView name, Tail&& tail)
{
    if (!hasAt(name, 0, QLatin1StringView("IMAG")))
        return false;
    qsizetype wordEnd = 4;
    while (wordEnd < name.size() && isWordChar(name[wordEnd]))
        ++wordEnd;
    for (qsizetype at = 5; at + 6 <= wordEnd; ++at) {
        if (!hasAt(name, at, QLatin1StringView("_QUOVA")))
            continue;
        const qsizetype end = tail(at + 6);
        if (end >= 0 && restIsOneLine(name, end))
            return true;
    }
    return false;
}

inline bool oldQuovaAny(QStringView name)
{
    return oldQuovaForm(name, [&](qsizetype after) {
        return after < name.size() && isWordChar(name[after]) ? after + 1 : -1;
    });
}

inline bool oldQuovaNumbered(QStringView name)
{
    return oldQuovaForm(name, [&](qsizetype after) {
        const qsizetype end = digitsEnd(name, after);
        return end > after ? end : -1;
    });
}

inline bool oldQuovaShot(QStringView name)
{
    return oldQuovaForm(name, [&](qsizetype after) {
        const qsizetype end = digitsEnd(name, after);
        return end > after && hasAt(name, end, QLatin1StringView("_SHOT")) ? end + 5 : -1;
    });
}

inline bool oldQuovaVideo(QStringView name)
{
    return oldQuovaForm(name, [&](qsizetype after) {
        return hasAt(name, after, QLatin1StringView("VIDEO")) ? after + 5 : -1;
    });
}

// "QUOVA_" digits.
inline bool newQuova(QStringView name)
{
    if (!hasAt(name, 0, QLatin1StringView("QUOVA_")))
        return false;
    const qsizetype end = digitsEnd(name, 6);
    return end > 6 && restIsOneLine(name, end);
}

// The folder of a path as group tests compare it: the path without its last
// component ("." for a bare name).
inline QStringView folderOf(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return u".";
    return slash == 0 ? path.left(1) : path.left(slash);
}

} // namespace PCGalleryNameScan
