// The small utility set, as tables of text in and text out.
#include "NSArray_Obrel.h"
#include "NSString_Obrel.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct ObrelTextCase
{
    const char* name;
    QString (*convert)(const QString&);
    const char16_t* given;
    const char16_t* expected;
};

QString obrelEllipsis8(const QString& text)
{
    return NSString_Obrel::ellipsisAt(text, 8);
}

} // namespace

TEST(vaultraObrelUtilities, textConversions)
{
    const ObrelTextCase cases[] = {
        {"md5", NSString_Obrel::md5, u"abc", u"900150983cd24fb0d6963f7d28e17f72"},
        {"md5 empty", NSString_Obrel::md5, u"", u"d41d8cd98f00b204e9800998ecf8427e"},
        {"path", NSString_Obrel::pathComponent, u"/a/b/c", u"/a/b"},
        {"path relative", NSString_Obrel::pathComponent, u"a/b", u"a"},
        {"path repeated last", NSString_Obrel::pathComponent, u"/x/c/y/c", u"/x"},
        {"path one", NSString_Obrel::pathComponent, u"a", u""},
        {"decode xml", NSString_Obrel::stringByDecodingXMLEntities,
            u"&lt;b&gt; &amp;amp; &quot;&apos; &#65;&#x42;&#X43; &eacute;&nbsp;&euro;", u"<b> &amp; \"' ABC é\u00a0€"},
        {"decode xml kept", NSString_Obrel::stringByDecodingXMLEntities, u"a & b &#zz; &nope; &#x;", u"a & b &#zz; &nope; &#x;"},
        {"encode xml", NSString_Obrel::stringByEncodingXMLEntities, u"<a href=\"x\">'&'</a>",
            u"&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;"},
        {"strip tags", NSString_Obrel::stringByStrippingTags, u"<p>one<strong>two</strong></p><br/>three",
            u" onetwo  three"},
        {"strip none", NSString_Obrel::stringByStrippingTags, u"a > b", u"a > b"},
        {"decode tags", NSString_Obrel::stringByDecodingTags, u"&lt;i&gt;", u"<i>"},
        {"brs", NSString_Obrel::stringWithNewLinesAsBRs, u"a\r\nb\nc\rd\u2028e", u"a<br />b<br />c<br />d<br />e"},
        {"whitespace", NSString_Obrel::stringByRemovingNewLinesAndWhitespace, u"  a \t\r\n b\n", u"a b"},
        {"ellipsis", obrelEllipsis8, u"0123456789", u"01234567..."},
        {"ellipsis short", obrelEllipsis8, u"01234567", u"01234567"},
        {"urlencode", NSString_Obrel::urlencode, u"a b;c/d?e:f@g&h=i+j$k,l[m]n#o!p'q(r)s*t",
            u"a%20b%3Bc%2Fd%3Fe%3Af%40g%26h%3Di%2Bj%24k%2Cl%5Bm%5Dn%23o%21p%27q%28r%29s%2At"},
        {"urldecode", NSString_Obrel::urldecode, u"a%20b%3Bc%2fd%25", u"a b;c%2fd%25"},
        {"ascii", NSString_Obrel::toASCII, u"Crème brûlée 日", u"Creme brulee ?"},
        {"slashes", NSString_Obrel::addSlashes, u"it's 'x'", u"it''s ''x''"},
        {"ucfirst", NSString_Obrel::ucFirst, u"élan vital", u"Élan vital"},
    };
    for (const ObrelTextCase& c : cases)
        EXPECT_EQ(c.convert(QString::fromUtf16(c.given)), QString::fromUtf16(c.expected)) << c.name;
}

TEST(vaultraObrelUtilities, base64HashAndSmallHelpers)
{
    EXPECT_EQ(NSData_MyExtensions::base64Encode("hello"), QStringLiteral("aGVsbG8="));
    EXPECT_EQ(NSString_Obrel::base64Decode(QStringLiteral("aGVsbG8=")), QByteArray("hello"));
    EXPECT_FALSE(NSString_Obrel::base64Decode(QStringLiteral("aGVsbG8")));
    EXPECT_EQ(NSData_MyExtensions::md5("abc"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));

    const QString encoded = NSString_Obrel::encodeHash(QStringLiteral("payload"), QStringLiteral("k"));
    EXPECT_EQ(*NSString_Obrel::base64Decode(encoded),
        QByteArray("payload--///--") + NSString_Obrel::md5(QStringLiteral("payloadk")).toUtf8());
    EXPECT_EQ(NSString_Obrel::decodeHash(encoded, QStringLiteral("k")), QStringLiteral("payload"));
    EXPECT_FALSE(NSString_Obrel::decodeHash(encoded, QStringLiteral("other")));
    const QString separated = NSString_Obrel::encodeHash(QStringLiteral("p"), QStringLiteral("k"), QStringLiteral("|"));
    EXPECT_EQ(NSString_Obrel::decodeHash(separated, QStringLiteral("k"), QStringLiteral("|")), QStringLiteral("p"));
    EXPECT_FALSE(NSString_Obrel::decodeHash(separated, QStringLiteral("k")));

    const QString random = NSString_Obrel::randomStringWithLength(40);
    EXPECT_EQ(random.size(), 40);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-zA-Z0-9]*$")).match(random).hasMatch());

    EXPECT_EQ(NSString_Obrel::substringFromChar(QStringLiteral("a(bc)d"), u'(', u')'), QStringLiteral("bc"));
    EXPECT_EQ(NSString_Obrel::substringFromChar(QStringLiteral("()"), u'(', u')'), QString());
    EXPECT_FALSE(NSString_Obrel::substringFromChar(QStringLiteral("a(b"), u'(', u')'));

    const std::pair<const char*, bool> emails[] = {
        {"a.b+c@example.org", true}, {"a@b.c", false}, {"a@b.museum", false}, {"a b@c.de", false}};
    for (const auto& [email, valid] : emails)
        EXPECT_EQ(NSString_Obrel::isValidEmail(QString::fromLatin1(email)), valid) << email;

    const std::pair<double, const char*> durations[] = {
        {90, "90 sec."}, {91, "2 min."}, {5400, "90 min."}, {7200, "2 h"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(NSString_Obrel::timeFormat(seconds), QString::fromLatin1(text));

    const QLocale savedLocale;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(NSString_Obrel::toInt(QStringLiteral("42.9")), 42);
    EXPECT_FALSE(NSString_Obrel::toNumber(QStringLiteral("x")));
    EXPECT_EQ(NSString_Obrel::stringTimeFromDate(QDateTime(QDate(2025, 3, 7), QTime(8, 5))),
        QStringLiteral("07 Mar 08:05"));
    QLocale::setDefault(savedLocale);

    QList<int> items{1, 2, 3};
    EXPECT_EQ(popObject(items), 3);
    EXPECT_EQ(shiftObject(items), 1);
    EXPECT_EQ(items, QList<int>{2});
    items.clear();
    EXPECT_FALSE(popObject(items));
    EXPECT_FALSE(shiftObject(items));
}
