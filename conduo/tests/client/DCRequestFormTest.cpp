// The parts of a call's request: the query filled from a format, the header
// set and the XML body against the golden request documents.
#include "DCRequestForm.h"

#include "DCResultForm.h"
#include "DCError.h"

#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfLong.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(CONDUO_WEBSERVICE_FIXTURES_DIR "/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(conduoRequestForm, queriesAreFilledInPlaceholderOrderWithValuesAsURIComponents)
{
    struct Case
    {
        const char* format;
        std::initializer_list<DCQueryValue> values;
        const char* query;
    };
    const Case cases[] = {
        {"packageName=%@", {"my app"}, "packageName=my%20app"},
        {"enabled=%@", {true}, "enabled=true"},
        {"enabled=%@", {false}, "enabled=false"},
        {"calendarID=%qi", {qint64(-1)}, "calendarID=-1"},
        {"calendarID=%qi", {qint64(1) << 40}, "calendarID=1099511627776"},
        {"path=%@&offset=%qi&limit=%qi", {"/a", qint64(0), qint64(9223372036854775807LL)},
         "path=%2Fa&offset=0&limit=9223372036854775807"},
        {"operationSize=%d", {qint32(50)}, "operationSize=50"},
        {"packageName=%@&resId=%d", {"p", qint32(-2147483647 - 1)}, "packageName=p&resId=-2147483648"},
        {"accountName=%@&accountType=%@", {"a", ""}, "accountName=a&accountType="},
        {"accountName=%@&accountType=%@", {"a", QString()}, "accountName=a&accountType="},
        {"fullUpdate=%@&transactionUUID=%@&lastBatch=%@", {true, "u1", false},
         "fullUpdate=true&transactionUUID=u1&lastBatch=false"},
        {"path=%@", {"/sdcard/Music/a+b.mp3"}, "path=%2Fsdcard%2FMusic%2Fa%2Bb.mp3"},
        {"path=%@", {"Rock & Roll.mp3"}, "path=Rock%20%26%20Roll.mp3"},
        {"path=%@", {"100%.txt"}, "path=100%25.txt"},
        {"path=%@", {"\u00e9=?.txt"}, "path=%C3%A9%3D%3F.txt"},
        {"path=%@&dest=%@", {"a;b", "c#d"}, "path=a%3Bb&dest=c%23d"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        const QString query = DCFormatQuery(QString::fromUtf8(c.format), c.values);
        EXPECT_EQ(query, QString::fromUtf8(c.query)) << c.format;
        EXPECT_FALSE(query.isNull()) << c.format;
    }
}

TEST(conduoRequestForm, valuesThatDoNotFitTheFormatGiveNoQuery)
{
    EXPECT_TRUE(DCFormatQuery(u"a=%@&b=%@", {"x"}).isNull());
    EXPECT_TRUE(DCFormatQuery(u"a=%@", {"x", "y"}).isNull());
    EXPECT_TRUE(DCFormatQuery(u"a=%d", {"x"}).isNull());
    EXPECT_TRUE(DCFormatQuery(u"a=%qi", {qint32(1)}).isNull());
    EXPECT_TRUE(DCFormatQuery(u"a=%d", {qint64(1)}).isNull());
    EXPECT_TRUE(DCFormatQuery(u"a=%s", {"x"}).isNull());
}

TEST(conduoRequestForm, headerValuesKeepThePlatformsEscaping)
{
    const DCHeaderFields headers = DCHeaderSet({{"X-Pavex-DeviceID", "a b/c+d"},
                                                {"X-PX-DeviceFriendlyName", "Zo\u00eb's Mac\r\n"},
                                                {"Range", QString()}});
    EXPECT_EQ(headers.value("X-Pavex-DeviceID"), "a%20b/c+d");
    EXPECT_EQ(headers.value("X-PX-DeviceFriendlyName"), "Zo%C3%AB's%20Mac%0D%0A");
    EXPECT_EQ(headers.value("Range"), "");
    EXPECT_EQ(headers.size(), 3);
}

TEST(conduoRequestForm, xmlBodiesAreTheGoldenRequestDocuments)
{
    for (const char* name : {"BrowserBookmarkArray.request.xml", "BrowserBookmarkIDArray.request.xml"}) {
        const QByteArray golden = fixture(name);
        ASSERT_FALSE(golden.isEmpty()) << name;
        OBLError error;
        const QByteArray root = QByteArray(name).left(QByteArray(name).indexOf('.'));
        QByteArray written;
        if (root == "BrowserBookmarkArray") {
            const auto bookmarks = DCObjectResult<WSCollectionOfBrowserBookmark>(golden, OBLError(), &error);
            ASSERT_TRUE(bookmarks) << qPrintable(errorDescription(error));
            written = DCXMLBody(bookmarks.get(), QString::fromLatin1(root));
        } else {
            const auto ids = DCObjectResult<WSCollectionOfLong>(golden, OBLError(), &error);
            ASSERT_TRUE(ids) << qPrintable(errorDescription(error));
            written = DCXMLBody(ids.get(), QString::fromLatin1(root));
        }
        EXPECT_EQ(written, golden) << name;
    }
    EXPECT_EQ(DCXMLBody(nullptr, "PSLongIDs"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSLongIDs xmlns=\"urn:pavex:ruv:webservices\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>");
}

} // namespace
