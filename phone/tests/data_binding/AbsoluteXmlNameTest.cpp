#include "data_binding/AbsoluteXmlName.h"

#include <gtest/gtest.h>

#include <string>

using namespace com_pavex_ruv::data_binding;

// Names are compared in words: a difference in any byte, at every length
// around the word sizes, must tell two texts apart.
TEST(AbsoluteXmlName, shortTextsDifferingInAnyByteAreNotTheSame)
{
    for (std::size_t length = 0; length <= 25; ++length) {
        std::string text;
        for (std::size_t at = 0; at < length; ++at)
            text += char('a' + at % 26);
        SCOPED_TRACE(text);
        EXPECT_TRUE(sameShortText(text, std::string(text)));
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = text;
            other[at] = 'Z';
            EXPECT_FALSE(sameShortText(text, other)) << "differs at " << at;
        }
        EXPECT_FALSE(sameShortText(text, text + "x"));
        if (length > 0) {
            EXPECT_FALSE(sameShortText(text, text.substr(1)));
        }
    }
}
