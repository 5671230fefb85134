#pragma once
// An iCalendar DURATION value (P1DT2H, PT90M, P2W, P3600S) as seconds. The
// sign is read past, never applied: a duration here only ever extends an
// event forward from its start.
#include <QString>
#include <QtGlobal>

class QXRRDuration
{
public:
    qint32 getDuration(const QString& text) const;

    // The end a phone event gets: its own end when it has one, else the
    // start plus its duration.
    static qint64 endTime(qint64 startMs, qint64 endMs, const QString& duration);

    // A cursor over the text being parsed.
    struct Scanner
    {
        QString text;
        qsizetype pos = 0;
        bool atEnd() const { return pos >= text.size(); }
    };

    qint32 ruleDURATION(Scanner& scanner) const;
    // The next token, or a null string at the end of the text: identifiers
    // are letters and digits for parseToken, letters only for
    // parseAlphabeticToken, so that "1DT2H" splits into 1, DT, 2, H.
    static QString parseToken(Scanner& scanner);
    static QString parseAlphabeticToken(Scanner& scanner);

private:
    static QString parseToken(Scanner& scanner, bool digitsInIdentifiers);
};
