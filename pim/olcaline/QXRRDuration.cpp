#include "QXRRDuration.h"

#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype runEnd(const QString& text, qsizetype from, bool (*accepts)(QChar))
{
    while (from < text.size() && accepts(text.at(from)))
        ++from;
    return from;
}

qint64 unitSeconds(const QString& designator)
{
    const QString upper = designator.toUpper();
    if (upper == u"W")
        return 604800;
    // "DT": the day count runs straight into the time marker.
    if (upper == u"D" || upper == u"DT")
        return 86400;
    if (upper == u"H")
        return 3600;
    if (upper == u"M")
        return 60;
    if (upper == u"S")
        return 1;
    return 0;
}

} // namespace

QString QXRRDuration::parseToken(Scanner& scanner)
{
    return parseToken(scanner, true);
}

QString QXRRDuration::parseAlphabeticToken(Scanner& scanner)
{
    return parseToken(scanner, false);
}

QString QXRRDuration::parseToken(Scanner& scanner, bool digitsInIdentifiers)
{
    const QString& text = scanner.text;
    scanner.pos = runEnd(text, scanner.pos, [](QChar c) { return c.isSpace(); });
    if (scanner.atEnd())
        return {};
    const qsizetype start = scanner.pos;
    const QChar c = text.at(start);
    const bool nextIsDigit = start + 1 < text.size() && isDigit(text.at(start + 1));
    if ((c == u'X' || c == u'x') && start + 1 < text.size() && text.at(start + 1) == u'-') {
        scanner.pos = runEnd(text, start, [](QChar ch) { return ch.isLetterOrNumber() || ch == u'-'; });
        return text.mid(start, scanner.pos - start);
    }
    if (c == u'+' && nextIsDigit) {
        scanner.pos = runEnd(text, start + 1, isDigit);
        return text.mid(start + 1, scanner.pos - start - 1);
    }
    if (c == u'-' && nextIsDigit) {
        scanner.pos = runEnd(text, start + 1, isDigit);
        return text.mid(start, scanner.pos - start);
    }
    if (isDigit(c)) {
        scanner.pos = runEnd(text, start, isDigit);
        return text.mid(start, scanner.pos - start);
    }
    if (c.isLetter()) {
        scanner.pos = digitsInIdentifiers ? runEnd(text, start, [](QChar ch) { return ch.isLetterOrNumber(); })
                                          : runEnd(text, start, [](QChar ch) { return ch.isLetter(); });
        return text.mid(start, scanner.pos - start);
    }
    scanner.pos = start + 1;
    return QString(c);
}

qint32 QXRRDuration::ruleDURATION(Scanner& scanner) const
{
    const QString& text = scanner.text;
    scanner.pos = runEnd(text, scanner.pos, [](QChar c) { return c.isSpace(); });
    if (text.size() - scanner.pos >= 3) {
        if (text.at(scanner.pos) == u'+' || text.at(scanner.pos) == u'-')
            ++scanner.pos;
        if (!scanner.atEnd() && (text.at(scanner.pos) == u'P' || text.at(scanner.pos) == u'p'))
            ++scanner.pos;
    }
    // Summed wide and capped: a run of digits too long for 32 bits must not
    // wrap into a negative length.
    constexpr qint64 cap = std::numeric_limits<qint32>::max();
    qint64 total = 0;
    for (QString token = parseAlphabeticToken(scanner); !token.isNull(); token = parseAlphabeticToken(scanner)) {
        if (!isDigit(token.at(0)) && !(token.size() > 1 && token.at(0) == u'-'))
            continue; // the time marker "T", or a stray designator
        bool ok = false;
        const qint64 number = token.toLongLong(&ok);
        const QString designator = parseAlphabeticToken(scanner);
        if (!ok || number == 0 || designator.isNull())
            continue;
        const qint64 unit = unitSeconds(designator);
        if (unit == 0)
            continue;
        if (number > cap / unit || number < -cap / unit)
            total = number > 0 ? cap : -cap;
        else
            total = qBound(-cap, total + number * unit, cap);
    }
    return qint32(qBound(qint64(0), total, cap));
}

qint32 QXRRDuration::getDuration(const QString& text) const
{
    Scanner scanner{text, 0};
    return ruleDURATION(scanner);
}

qint64 QXRRDuration::endTime(qint64 startMs, qint64 endMs, const QString& duration)
{
    if (endMs != 0 || duration.isEmpty())
        return endMs;
    return startMs + qint64(QXRRDuration().getDuration(duration)) * 1000;
}
