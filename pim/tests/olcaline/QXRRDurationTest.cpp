// DURATION texts as seconds: the forms the phone and the stores write,
// checked against libical's own parser wherever the two read the same.
#include "QXRRDuration.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct DurationCase
{
    const char* text;
    qint32 seconds;
    // libical reads the text as a duration too (its sign dropped).
    bool icalAgrees;
};

const DurationCase kDurations[] = {
    {"P3600S", 3600, false}, // libical wants a "T" before the seconds
    {"PT3600S", 3600, true},
    {"PT15M", 900, true},
    {"PT90M", 5400, true},
    {"P1DT2H30M", 95400, true},
    {"PT1H30M", 5400, true},
    {"P1D", 86400, true},
    {"P2W", 1209600, true},
    {"P1DT2H", 93600, true},
    {"P1DT1H1M1S", 90061, true},
    {"-PT15M", 900, true},
    {"+PT15M", 900, true},
    {"pt1h", 3600, false}, // libical reads upper case only
    {"p1dt2h", 93600, false},
    {"  PT15M", 900, false}, // libical refuses the leading space
    {"PT0M", 0, true},
    {"", 0, false},
    {"P", 0, false},
    {"P5Y", 0, false},
    {"P1Y2D", 172800, false},
    {"PT1X", 0, false},
    {"P9999999999D", 2147483647, false}, // too long for 32 bits: capped, never negative
};

TEST(QXRRDuration, readsEachDurationForm)
{
    const QXRRDuration parser;
    for (const auto& c : kDurations) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parser.getDuration(QString::fromLatin1(c.text)), c.seconds);
        if (!c.icalAgrees)
            continue;
        const icaldurationtype oracle = icaldurationtype_from_string(c.text);
        ASSERT_FALSE(icaldurationtype_is_bad_duration(oracle));
        EXPECT_EQ(std::abs(icaldurationtype_as_int(oracle)), c.seconds);
    }
}

TEST(QXRRDuration, tokenizerSplitsDigitsLettersAndMarks)
{
    struct TokenCase
    {
        const char* text;
        bool alphabetic;
        QStringList tokens;
    };
    const TokenCase cases[] = {
        {"1DT2H", true, {"1", "DT", "2", "H"}},
        {"1DT2H", false, {"1", "DT2H"}},
        {" X-WR-CAL:+12 -3 ,", false, {"X-WR-CAL", ":", "12", "-3", ","}},
        {"- 4", false, {"-", "4"}},
        {"   ", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QXRRDuration::Scanner scanner{QString::fromLatin1(c.text), 0};
        QStringList tokens;
        for (;;) {
            const QString token = c.alphabetic ? QXRRDuration::parseAlphabeticToken(scanner)
                                               : QXRRDuration::parseToken(scanner);
            if (token.isNull())
                break;
            tokens << token;
        }
        EXPECT_EQ(tokens, c.tokens);
    }
}

TEST(QXRRDuration, phoneEventWithoutEndEndsAfterItsDuration)
{
    const qint64 start = 1767225600000; // 2026-01-01 00:00 UTC
    EXPECT_EQ(QXRRDuration::endTime(start, 0, QStringLiteral("P1D")), start + 86400000);
    EXPECT_EQ(QXRRDuration::endTime(start, start + 5, QStringLiteral("P1D")), start + 5);
    EXPECT_EQ(QXRRDuration::endTime(start, 0, QString()), 0);
    // Sixty-eight years of seconds in ms overflow 32 bits: the end is
    // computed wide.
    EXPECT_EQ(QXRRDuration::endTime(0, 0, QStringLiteral("P24855D")), qint64(24855) * 86400 * 1000);
}

} // namespace
