// Single DES of texts. Reference bytes come from the openssl command line with
// its legacy provider.
#include "DesUtil.h"

#include "TestTools.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

const QString fixedIv = QStringLiteral("1234567890ABCDEF");

QByteArray keyBytes(const QString& keyText)
{
    QByteArray key = keyText.toUtf8().left(8);
    key.append(8 - key.size(), '\0');
    return key;
}

QByteArray opensslDes(const QByteArray& input, const QString& keyText, bool decrypt = false)
{
    QStringList arguments{QStringLiteral("enc"),      QStringLiteral("-des-cbc"), QStringLiteral("-provider"),
                          QStringLiteral("legacy"),   QStringLiteral("-provider"), QStringLiteral("default"),
                          QStringLiteral("-K"),       QString::fromLatin1(keyBytes(keyText).toHex()),
                          QStringLiteral("-iv"),      fixedIv};
    if (decrypt)
        arguments << QStringLiteral("-d");
    return runTool(QStringLiteral("openssl"), arguments, input);
}

} // namespace

TEST(basiloDesUtil, matchesOpenSSLAndRoundTrips)
{
    struct Case
    {
        QString text;
        QString key;
    };
    const Case cases[] = {
        {QStringLiteral("hello"), QStringLiteral("12345678")},
        {QString(), QStringLiteral("abcdefghijkl")},
        {QStringLiteral("exactly8"), QStringLiteral("k")}, // short key: zero-filled
        {QStringLiteral("Zelto \u00dcn\u00efc\u00f8d\u00e9 \u263a \u65e5\u672c"), QStringLiteral("schl\u00fcssel")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<QByteArray> cipher = DesUtil::encrypt(c.text, c.key);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(*cipher, opensslDes(c.text.toUtf8(), c.key));
        EXPECT_EQ(DesUtil::decrypt(*cipher, c.key), std::optional<QString>(c.text));
    }
}

TEST(basiloDesUtil, resultIsLimitedTo1024Bytes)
{
    const QString key = QStringLiteral("limitkey");
    const QString longest(1023, u'x');
    const std::optional<QByteArray> cipher = DesUtil::encrypt(longest, key);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(cipher->size(), 1024);
    EXPECT_EQ(DesUtil::decrypt(*cipher, key), std::optional<QString>(longest));

    const QString tooLong(1024, u'x');
    EXPECT_FALSE(DesUtil::encrypt(tooLong, key).has_value());
    // 1032 enciphered bytes would not fit the result either.
    EXPECT_FALSE(DesUtil::decrypt(opensslDes(tooLong.toUtf8(), key), key).has_value());
}

TEST(basiloDesUtil, decryptFailuresGiveNothing)
{
    const QString key = QStringLiteral("12345678");
    const QByteArray notUtf8 = opensslDes(QByteArray("\xff\xfe text"), key);
    ASSERT_FALSE(notUtf8.isEmpty());
    EXPECT_FALSE(DesUtil::decrypt(notUtf8, key).has_value());
    EXPECT_FALSE(DesUtil::decrypt(QByteArray(7, 'a'), key).has_value()); // not whole blocks
    EXPECT_FALSE(DesUtil::decrypt(QByteArray(), key).has_value());
    // Bytes whose last block deciphers to broken padding.
    QByteArray badPadding = opensslDes(QByteArray(8, '\x09') + QByteArray("\x01\x02\x03\x04\x05\x06\x07\x09", 8), key);
    badPadding.chop(8); // drop openssl's own padding block: the rest ends in 0x09
    EXPECT_FALSE(DesUtil::decrypt(badPadding, key).has_value());
}
