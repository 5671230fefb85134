#include "data_binding/TextConversions.h"

#include <gtest/gtest.h>

#include <climits>

using namespace com_pavex_ruv;

TEST(TextConversions, integersReadLikeScanfWithRangeChecks)
{
    struct Case {
        const char* text;
        bool ok;
        long long value;
    };
    const Case intCases[] = {
        {"12", true, 12},           {"  12", true, 12},         {"+12", true, 12},
        {"12abc", true, 12},        {"\t\n-7 rest", true, -7},  {"-0", true, 0},
        {"", false, 0},             {"abc", false, 0},          {"- 5", false, 0},
        {"+", false, 0},            {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},   {"-2147483649", false, 0},  {"99999999999999999999", false, 0},
        {"00000000000000000000042", true, 42}, {"-0000000000000000002147483648", true, INT_MIN},
        {"000000000000000000002147483648", false, 0}, {"999999999999999999", false, 0},
    };
    for (const auto& c : intCases) {
        int value = 4242;
        EXPECT_EQ(parseInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 4242) << c.text;
    }

    const Case longCases[] = {
        {"1700000000000", true, 1700000000000LL},
        {"-1700000000000x", true, -1700000000000LL},
        {"9223372036854775807", true, LLONG_MAX},
        {"-9223372036854775808", true, LLONG_MIN},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"18446744073709551626", false, 0},
        {"999999999999999999", true, 999999999999999999LL},
        {"-999999999999999999", true, -999999999999999999LL},
        {"1000000000000000000", true, 1000000000000000000LL},
        {"12345678", true, 12345678},
        {"1234567x", true, 1234567},
        {"12345678:", true, 12345678},
        {"1234:5678", true, 1234},
        {"-98765432123456789", true, -98765432123456789LL},
        {"1700000000123/", true, 1700000000123LL},
        {"00000000000000000009223372036854775807", true, LLONG_MAX},
        {"00000000000000000009223372036854775808", false, 0},
    };
    for (const auto& c : longCases) {
        long long value = 77;
        EXPECT_EQ(parseLongLong(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 77) << c.text;
    }

    const Case charCases[] = {
        {"127", true, 127}, {"-128", true, -128}, {"-1", true, -1}, {"128", false, 0}, {"-129", false, 0},
    };
    for (const auto& c : charCases) {
        signed char value = 5;
        EXPECT_EQ(parseSignedChar(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 5) << c.text;
    }
}

TEST(TextConversions, numbersAndBooleansAreWrittenPlainly)
{
    EXPECT_EQ(intToString(-128), "-128");
    EXPECT_EQ(intToString(INT_MIN), "-2147483648");
    EXPECT_EQ(uintToString(4294967295u), "4294967295");
    EXPECT_EQ(longLongToString(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(longLongToString(0), "0");
    EXPECT_EQ(boolToString(true), "true");
    EXPECT_EQ(boolToString(false), "false");
}

TEST(TextConversions, onlyFalseAndZeroAreFalse)
{
    const std::pair<const char*, bool> cases[] = {
        {"false", false}, {"FALSE", false}, {"fAlSe", false}, {"0", false}, {"true", true},
        {"TRUE", true},   {"", true},       {"no", true},     {"00", true}, {"1", true},
        {" false", true}, {"falsE", false}, {"fals", true}, {"falsey", true}, {"f@lse", true},
    };
    for (const auto& [text, expected] : cases) {
        bool value = !expected;
        EXPECT_TRUE(parseBool(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    std::string lowered;
    toLowerCopy("AbC\xC3\x84z", lowered);
    EXPECT_EQ(lowered, "abc\xC3\x84z");
}
