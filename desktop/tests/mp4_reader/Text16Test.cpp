// The 16-bit text routines of the decoder side.
#include "text16.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

TEST(Text16, ownedTextAndConversions)
{
    mac_wstring text;
    text.assign(u"abc", 5, mac_wstring::to_end);
    EXPECT_EQ(std::u16string(text.c_str()), u"");
    text.assign(u"abcd", 1, 2);
    EXPECT_EQ(std::u16string(text.c_str()), u"bc");
    text.assign(u"abcd", -3, mac_wstring::to_end);
    EXPECT_EQ(std::u16string(text.c_str()), u"abcd");
    text.assign(nullptr, 0, 1);
    EXPECT_EQ(std::u16string(text.c_str()), u"");

    EXPECT_EQ(std::u16string(string_to_tchar("Stra\xC3\x9F" "e").c_str()), u"Straße");
    std::unique_ptr<char[]> utf8(text16_to_utf8(u"Straße"));
    EXPECT_STREQ(utf8.get(), "Stra\xC3\x9F" "e");
    std::unique_ptr<char[]> ascii(text16_to_ascii(u"ab"));
    EXPECT_STREQ(ascii.get(), "ab");
    std::unique_ptr<text16_t[]> wide(utf8_to_text16("\xE2\x82\xAC"));
    EXPECT_EQ(std::u16string(wide.get()), u"€");

    EXPECT_EQ(multibyte_to_text16(code_page_utf8, 0, "abc", -1, nullptr, 0), 4u);
    text16_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(multibyte_to_text16(code_page_utf8, 0, "abc", 2, out, 8), 2u);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(multibyte_to_text16(code_page_utf8, 0, "abc", -1, out, 8), 4u);
    EXPECT_EQ(std::u16string(out), u"abc");
    char bytes[4];
    EXPECT_EQ(text16_to_multibyte(code_page_utf8, 0, u"é", -1, nullptr, 0), 3u);
    EXPECT_EQ(text16_to_multibyte(code_page_utf8, 0, u"abcd", -1, bytes, 4), 0u);
    EXPECT_EQ(text16_to_multibyte(code_page_utf8, 0, u"abc", -1, bytes, 4), 4u);
    EXPECT_STREQ(bytes, "abc");
}

TEST(Text16, standardCounterparts)
{
    text16_t buffer[16];
    text16_t four[4] = {7, 7, 7, 7};
    text16_copy_n(four, u"ab", 4);
    EXPECT_EQ(four[0], u'a');
    EXPECT_EQ(four[1], u'b');
    EXPECT_EQ(four[2], 0);
    EXPECT_EQ(four[3], 0);
    text16_copy(buffer, u"ab");
    text16_append(buffer, u"cd");
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(text16_length(nullptr), 0u);
    EXPECT_EQ(text16_compare(u"ab", u"ab"), 0);
    EXPECT_LT(text16_compare(u"ab", u"ac"), 0);
    EXPECT_EQ(text16_find(u"abcd", u"cd") - u"abcd", 2);
    EXPECT_EQ(text16_find(u"ab", u"abc"), nullptr);
    EXPECT_NE(text16_find_unit(u"ab", 0), nullptr);
    EXPECT_EQ(text16_to_int(u"-42"), -42);
    EXPECT_EQ(text16_to_int64(u"12345678901"), 12345678901);
    text16_t untouched[4] = {u'x', 0, 0, 0};
    int_to_text16(255, untouched, 16);
    EXPECT_EQ(std::u16string(untouched), u"x");
    int_to_text16(-7, buffer, 10);
    EXPECT_EQ(std::u16string(buffer), u"-7");
}

TEST(Text16, tokenizerKeepsItsPositionPerThread)
{
    std::u16string mine = u"a,b,,c";
    EXPECT_EQ(std::u16string(text16_tokenize(mine.data(), u",")), u"a");
    // Another thread's tokenizing does not move this thread's position.
    std::thread other([] {
        std::u16string theirs = u"x;y";
        text16_tokenize(theirs.data(), u";");
        text16_tokenize(nullptr, u";");
        text16_tokenize(nullptr, u";");
    });
    other.join();
    EXPECT_EQ(std::u16string(text16_tokenize(nullptr, u",")), u"b");
    EXPECT_EQ(std::u16string(text16_tokenize(nullptr, u",")), u"c");
    EXPECT_EQ(text16_tokenize(nullptr, u","), nullptr);
}
