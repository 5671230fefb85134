// Text conversions of numbers and Booleans, in every locale alike.
#include "WSTextConversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

struct IntCase {
    const char* text;
    qint32 intValue;
    qint64 longLongValue;
};

TEST(conduoWSTextConversions, integersSkipSpaceTakeSignStopAtTextAndSaturate)
{
    const IntCase cases[] = {
        {"12", 12, 12},
        {"  \t\n12", 12, 12},
        {"+12", 12, 12},
        {"-12", -12, -12},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"+-1", 0, 0},
        {"2147483647", 2147483647, 2147483647LL},
        {"2147483648", 2147483647, 2147483648LL},
        {"-2147483648", -2147483647 - 1, -2147483648LL},
        {"-2147483649", -2147483647 - 1, -2147483649LL},
        {"99999999999999999999", 2147483647, std::numeric_limits<qint64>::max()},
        {"-99999999999999999999", -2147483647 - 1, std::numeric_limits<qint64>::min()},
        {"9223372036854775807", 2147483647, std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", -2147483647 - 1, std::numeric_limits<qint64>::min()},
        {"1099511627776", 2147483647, 1099511627776LL},
        {"007", 7, 7},
        {" 1 2", 1, 1},
        {"\xc2\xa0" "5", 0, 0}, // a no-break space is not white space here
    };
    for (const IntCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(WSTextConversions::intValue(text), c.intValue) << c.text;
        EXPECT_EQ(WSTextConversions::longLongValue(text), c.longLongValue) << c.text;
    }
}

TEST(conduoWSTextConversions, booleansFollowTheFirstSignificantCharacter)
{
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {"true", true},   {"TRUE", true}, {"yes", true},    {"Y", true},      {"1", true},
        {"  t", true},    {"-1", true},   {"0009", true},   {"+00010", true}, {"false", false},
        {"0", false},     {"", false},    {"no", false},    {"000", false},   {" x", false},
        {"-0", false},    {"2", true},    {"\ntrue", true}, {"0a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WSTextConversions::boolValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(conduoWSTextConversions, floatsTakeTheLongestDecimalPrefix)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"1.5", 1.5f},   {"  -2.25xyz", -2.25f}, {".5", 0.5f},   {"5.", 5.0f},  {"1e3", 1000.0f},
        {"1e", 1.0f},    {"1e+2", 100.0f},       {"2E-1", 0.2f}, {"abc", 0.0f}, {"", 0.0f},
        {".", 0.0f},     {"0x10", 0.0f},         {"inf", 0.0f},  {"+3", 3.0f},  {"1.2.3", 1.2f},
        {"1,5", 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(WSTextConversions::floatValue(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(WSTextConversions::floatValue(u"1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(WSTextConversions::floatValue(u"-1e39"), -std::numeric_limits<float>::infinity());
}

TEST(conduoWSTextConversions, numbersAreWrittenInTheCLocaleWhateverTheProcessLocale)
{
    // A locale with a decimal comma, when the machine has one; the texts must
    // not change either way.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string restore = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    EXPECT_EQ(WSTextConversions::stringWithInt(-42), QStringLiteral("-42"));
    EXPECT_EQ(WSTextConversions::stringWithLongLong(1099511627776LL), QStringLiteral("1099511627776"));
    EXPECT_EQ(WSTextConversions::stringWithLongLong(std::numeric_limits<qint64>::min()),
              QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(WSTextConversions::stringWithFloat(1.5f), QStringLiteral("1.500000"));
    EXPECT_EQ(WSTextConversions::stringWithFloat(0.1f), QStringLiteral("0.100000"));
    EXPECT_EQ(WSTextConversions::stringWithFloat(-3.0f), QStringLiteral("-3.000000"));
    EXPECT_EQ(WSTextConversions::stringWithFloat(std::numeric_limits<float>::infinity()), QStringLiteral("inf"));
    EXPECT_FLOAT_EQ(WSTextConversions::floatValue(u"2.5"), 2.5f);
    EXPECT_EQ(WSTextConversions::stringWithBool(true), QStringLiteral("true"));
    EXPECT_EQ(WSTextConversions::stringWithBool(false), QStringLiteral("false"));

    std::setlocale(LC_ALL, restore.c_str());
}

} // namespace
