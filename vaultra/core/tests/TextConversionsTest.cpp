// The PIM text conversions, as tables; the stamp conversion under two time
// zones of the Mac.
#include "NSString_HTMLPlainTextCovert.h"
#include "NSString_longDateTime.h"

#include <QByteArray>

#include <ctime>

#include <gtest/gtest.h>

namespace {

struct ConversionCase
{
    const char16_t* given;
    const char16_t* expected;
};

QString conversionText(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Sets TZ for one block and puts it back.
class ConversionTimeZone
{
public:
    explicit ConversionTimeZone(const char* zone) : m_saved(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ConversionTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

} // namespace

TEST(vaultraTextConversions, xmlUnescapeRunsItsStepsInOrder)
{
    const ConversionCase cases[] = {
        {u"&amp;lt;", u"<"},
        {u"a &quot;b&quot; &#x27;c&#x39; &#x92;d&#x96;", u"a \"b\" 'c' 'd'"},
        {u"&gt;&lt;&amp;", u"><&"},
        {u"&AMP; &apos;", u"&AMP; &apos;"},
        {u"", u""},
    };
    for (const ConversionCase& c : cases) {
        QString text = conversionText(c.given);
        QString& result = xmlSimpleUnescape(text);
        EXPECT_EQ(&result, &text) << "changed in place";
        EXPECT_EQ(text, conversionText(c.expected)) << text.toStdString();
    }
}

TEST(vaultraTextConversions, xmlEscapeQuotesWithABackslash)
{
    const ConversionCase cases[] = {
        {u"\"", u"\\\""},
        {u"\\\"", u"\\\\\\\""},
        {u"a & b < c > d", u"a &amp; b &lt; c &gt; d"},
        {u"&lt;", u"&amp;lt;"},
        {u"'", u"'"},
    };
    for (const ConversionCase& c : cases) {
        QString text = conversionText(c.given);
        EXPECT_EQ(xmlSimpleEscape(text), conversionText(c.expected)) << conversionText(c.given).toStdString();
    }
}

TEST(vaultraTextConversions, htmlBecomesPlainTextByRemovingEveryTag)
{
    const ConversionCase cases[] = {
        {u"<div>a</div><div>b</div>", u"ab"},
        {u"  <p class=\"x\">one</p>\n<br>two  ", u"one\ntwo"},
        {u"a &amp; b", u"a &amp; b"},
        {u"1 < 2", u"1 < 2"},
        {u"x <b>y</b> <b>z</b>", u"x y z"},
        {u"", u""},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(htmlConvertToPainText(conversionText(c.given)), conversionText(c.expected)) << conversionText(c.given).toStdString();
}

TEST(vaultraTextConversions, plainTextBecomesANoteDocument)
{
    const QString empty = painTextConvertToHtml(QString());
    EXPECT_EQ(empty.size(), 220);
    EXPECT_TRUE(empty.startsWith(QStringLiteral("<html><head></head><body style=\\\"word-wrap: break-word; ")));
    EXPECT_TRUE(empty.endsWith(QStringLiteral("sans-serif; \\\"><div><br></div></body></html>")));

    const QString frame = empty.left(empty.size() - 32); // up to the style's closing quote
    const ConversionCase cases[] = {
        {u"a\n\nb", u"<div>a</div><div>b</div>"},
        {u"\"x\" < y", u"<div>\\\"x\\\" &lt; y</div>"},
        {u"\n", u""},
        {u"\u4e2d\u6587", u"<div>\u4e2d\u6587</div>"},
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(painTextConvertToHtml(conversionText(c.given)),
                  frame + QStringLiteral("\\\">") + conversionText(c.expected) + QStringLiteral("</body></html>"))
            << conversionText(c.given).toStdString();
    }
    // The frame itself, as the template gives it: 207 characters with "%@".
    EXPECT_EQ((frame + QStringLiteral("\\\">%@</body></html>")).size(), 207);
}

TEST(vaultraTextConversions, phoneStampsAreReadInGMTWhateverTheMacsZone)
{
    const std::pair<const char*, qint64> cases[] = {
        {"1970-01-01 00:00:01", 1000},
        {"2014-01-02 03:04:05", 1388631845000},
        // A time that does not exist in New York (spring forward), nor is
        // ambiguous anywhere in GMT.
        {"2026-03-08 02:30:00", 1772937000000},
        {"1969-12-31 23:59:59", -1000},
        {"01/02/2014", 0},
        {"2014-01-02T03:04:05", 0},
        {"2014-13-02 03:04:05", 0},
        {"", 0},
    };
    for (const char* zone : {"America/New_York", "Asia/Kolkata"}) {
        const ConversionTimeZone timeZone(zone);
        for (const auto& [text, milliseconds] : cases)
            EXPECT_EQ(longDateTime(QString::fromLatin1(text)), milliseconds) << zone << " " << text;
    }
}
