#include "data_binding/Base64.h"

#include <gtest/gtest.h>

using com_pavex_ruv::data_binding::Base64;

namespace {
std::vector<unsigned char> bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}
} // namespace

TEST(Base64, encodesWithPaddingAndWithoutLineBreaks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [plain, encoded] : cases)
        EXPECT_EQ(Base64::encode(bytes(plain), 0), encoded) << encoded;

    EXPECT_EQ(Base64::encode(bytes("xfoo"), 1), "Zm9v");
    EXPECT_EQ(Base64::encode(bytes("foo"), 3), "");
    EXPECT_EQ(Base64::encode(bytes("foo"), 9), "");
    const std::string longText = Base64::encode(std::vector<unsigned char>(300, 0xAB), 0);
    EXPECT_EQ(longText.size(), 400u);
    EXPECT_EQ(longText.find('\n'), std::string::npos);
}

TEST(Base64, decodingSkipsWhiteSpaceAndStopsAtPaddingOrAForeignCharacter)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYg", "foob"},   // last group of two characters, no padding
        {"Zm9vYmE", "fooba"}, // last group of three
        {"Zm9vY", "foo"},     // a single character gives nothing
        {"=Zm9v", ""},
        {" Zm9v", "foo"},
        {"Zm9v\nYmFy", "foobar"},      // lines as encoders wrap them
        {"Zm9v\r\n Ym\tFy\n", "foobar"},
        {"Zm9v*YmFy", "foo"},
        {"", ""},
    };
    for (const auto& [encoded, plain] : cases) {
        const auto decoded = Base64::decode(encoded);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain) << encoded;
    }

    std::vector<unsigned char> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(*Base64::decode(Base64::encode(all, 0)), all);
}
