// Base64 against the vectors of RFC 4648 and the lenient decoding rules.
#include "Base64.h"
#include "Basilo.h"

#include "TestTools.h"

#include <gtest/gtest.h>

TEST(basiloBase64, rfc4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        const QByteArray bytes(plain);
        EXPECT_EQ(Base64::encode(bytes), QString::fromLatin1(encoded));
        EXPECT_EQ(Basilo::base64Encoding(bytes), QString::fromLatin1(encoded));
        EXPECT_EQ(Base64::decode(QString::fromLatin1(encoded)), std::optional<QByteArray>(bytes));
    }
    const unsigned char raw[] = {0xfb, 0xff, 0x00};
    EXPECT_EQ(Base64::encode(raw, 3), QStringLiteral("+/8A"));
}

TEST(basiloBase64, roundTripsAnyBytes)
{
    for (qsizetype size = 0; size <= 64; ++size) {
        const QByteArray bytes = patternBytes(size, unsigned(size) + 100);
        const QString text = Base64::encode(bytes);
        EXPECT_EQ(text.size(), (size + 2) / 3 * 4);
        EXPECT_EQ(text, QString::fromLatin1(bytes.toBase64()));
        EXPECT_EQ(Base64::decode(text), std::optional<QByteArray>(bytes)) << size;
    }
}

TEST(basiloBase64, decodingRules)
{
    // Refused: no text, a length that is not a multiple of 4, non-ASCII text.
    EXPECT_FALSE(Base64::decode(QString()).has_value());
    EXPECT_FALSE(Base64::decode(nullptr, 4).has_value());
    EXPECT_FALSE(Base64::decode(QStringLiteral("Zm9vY")).has_value());
    EXPECT_FALSE(Base64::decode(QStringLiteral("Zm9v\u00e9AAA")).has_value());

    struct Case
    {
        const char* text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"====", QByteArray("")},
        {"", QByteArray("")},
        {"Z!==", QByteArray("d")},                  // outside the alphabet counts as 0 ('A')
        {"Zg=v", QByteArray::fromBase64("ZgAv")},  // so does "=" inside the text
        {"Zm9v====", QByteArray("foo")},           // every trailing "=" is stripped
        {"\x80\xff==", QByteArray(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QByteArray> decoded = Base64::decode(c.text, qsizetype(qstrlen(c.text)));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.bytes);
    }
}
