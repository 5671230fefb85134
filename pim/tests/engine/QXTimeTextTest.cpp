// Phone stamps read as GMT to the second, whatever the machine's zone: the
// fixed form read digit by digit agrees with the parser on every shape.
#include "QXUtility.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(QXTimeText, stampsReadAsGmtAndMalformedOnesAsZero)
{
    const auto utc = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toMSecsSinceEpoch();
    };
    const struct
    {
        const char* text;
        qint64 expected;
    } cases[] = {
        {"2024-06-01 12:00:08", utc(2024, 6, 1, 12, 0, 8)},
        // An hour many zones skip at their change to summer time.
        {"2026-03-29 02:30:00", utc(2026, 3, 29, 2, 30, 0)},
        {"2024-02-29 23:59:59", utc(2024, 2, 29, 23, 59, 59)},
        {"2023-02-29 00:00:00", 0},
        {"2024-06-01 24:00:00", 0},
        {"2024-06-01 1-:00:00", 0},
        {"2024-06-01T12:00:08", 0},
        {"2024-06-01 12:00", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f_TimeWithSTR(QString::fromLatin1(c.text)), c.expected) << c.text;
}

} // namespace
