// The 16-bit text routines over QString.
#include "Text16String.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Text16String, conversionsAndComparisons)
{
    std::unique_ptr<text16_t[]> wide(string_to_text16(QStringLiteral("Straße")));
    EXPECT_EQ(std::u16string(wide.get()), u"Straße");
    std::unique_ptr<char[]> ascii(string_to_ascii(QStringLiteral("ab")));
    EXPECT_STREQ(ascii.get(), "ab");
    EXPECT_EQ(text16_to_string(u"Ünïcode"), QStringLiteral("Ünïcode"));
    EXPECT_TRUE(text16_to_string(nullptr).isEmpty());
    EXPECT_EQ(text16_compare_nocase(u"ÉCOLE", u"école"), 0);
    EXPECT_EQ(text16_compare_nocase(u"a", u"B"), -1);
    EXPECT_EQ(text16_compare_nocase(nullptr, u"B"), -1);
    EXPECT_EQ(text16_compare_nocase_n(u"ABCdef", u"abc", 3), 0);
    EXPECT_EQ(text16_compare_nocase_n(u"AB", u"abc", 9), -1);
}
