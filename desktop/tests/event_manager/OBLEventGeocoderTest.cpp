// Place names against a loopback stub of the geocoding service: what is
// asked, how answers are read, the over-limit pause on the manual clock, and
// a close that ends a request the service holds.
#include "DCStubServer.h"
#include "OBLEventGeocoder.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Generous: requests go one after another, and sanitized builds are slow.
constexpr auto patience = std::chrono::milliseconds(300s);

const QByteArray geocodePath = "/maps/api/geocode/xml";

QByteArray parisAnswer()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n <result>\n"
        "  <type>street_address</type>\n"
        "  <address_component><long_name>Paris</long_name><short_name>Paris</short_name>"
        "<type>locality</type><type>political</type></address_component>\n"
        "  <address_component><long_name>\xC3\x8E" "le-de-France</long_name><short_name>IDF</short_name>"
        "<type>administrative_area_level_1</type><type>political</type></address_component>\n"
        "  <address_component><long_name>France</long_name><short_name>FR</short_name>"
        "<type>country</type><type>political</type></address_component>\n"
        " </result>\n <result><address_component><long_name>Elsewhere</long_name><type>country</type>"
        "</address_component></result>\n</GeocodeResponse>\n");
}

QByteArray statusAnswer(const char* status)
{
    return QByteArray("<GeocodeResponse><status>") + status + "</status></GeocodeResponse>";
}

// Records what the geocoder hands on, and lets a test wait for it.
struct Recorder
{
    std::mutex lock;
    std::condition_variable changed;
    QStringList places;
    QStringList ended;

    OBLEventGeocoder::PlaceHandler placeHandler()
    {
        return [this](const QString& uuid, double, double, const OBLGeocodedPlace& place) {
            const std::scoped_lock guard(lock);
            places.append(uuid + QLatin1Char(':') + place.locality + QLatin1Char('|') + place.administrativeArea
                          + QLatin1Char('|') + place.subAdministrativeArea + QLatin1Char('|') + place.country);
            changed.notify_all();
        };
    }
    OBLEventGeocoder::EndHandler endHandler()
    {
        return [this](const QString& uuid) {
            const std::scoped_lock guard(lock);
            ended.append(uuid);
            changed.notify_all();
        };
    }
    bool waitForEnds(int count)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, patience, [&] { return ended.size() >= count; });
    }
};

class OBLEventGeocoderTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLUserDefaults::setObject(QString::fromLatin1(kEventGeocodingURL), stub.baseURL());
        OBLUserDefaults::setObject(QString::fromLatin1(kCurrentLocal), QStringLiteral("en"));
    }

    DCStubServer stub;
    Recorder recorder;
};

TEST_F(OBLEventGeocoderTest, okAnswerNamesThePlaceOfTheFirstResult)
{
    stub.serveDocument(geocodePath, parisAnswer());
    OBLEventGeocoder geocoder(recorder.placeHandler(), recorder.endHandler());
    ASSERT_TRUE(geocoder.query(QStringLiteral("E1"), 48.856614, 2.352222));
    ASSERT_TRUE(recorder.waitForEnds(1));
    EXPECT_EQ(recorder.places, QStringList{QStringLiteral("E1:Paris|\u00CEle-de-France||France")});
    const QList<DCStubRequest> requests = stub.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, geocodePath);
    EXPECT_EQ(requests[0].query, "latlng=48.856614,2.352222&language=en&sensor=false");
}

TEST_F(OBLEventGeocoderTest, noEventOrNoPositionAsksNothing)
{
    OBLEventGeocoder geocoder(recorder.placeHandler(), recorder.endHandler());
    EXPECT_FALSE(geocoder.query(QString(), 1, 2));
    EXPECT_FALSE(geocoder.query(QStringLiteral("E1"), 255, 2));
    EXPECT_FALSE(geocoder.query(QStringLiteral("E1"), 1, 255));
    OBLUserDefaults::setObject(QString::fromLatin1(kEventPlaceNames), false);
    EXPECT_TRUE(geocoder.query(QStringLiteral("E1"), 1, 2));
    geocoder.close();
    EXPECT_EQ(stub.requests().size(), 0);
    EXPECT_TRUE(recorder.ended.isEmpty());
}

TEST_F(OBLEventGeocoderTest, twoAsksForOneEventSendOneRequestAndAThirdAfterTheAnswerAnother)
{
    // The first reply waits until the second ask is in.
    DCStubReply held = DCStubReply::ok(parisAnswer());
    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool open = false;
    stub.serveHandler(geocodePath, [&](const DCStubRequest&) {
        std::unique_lock guard(gateLock);
        gateChanged.wait_for(guard, patience, [&] { return open; });
        return held;
    });
    OBLEventGeocoder geocoder(recorder.placeHandler(), recorder.endHandler());
    EXPECT_TRUE(geocoder.query(QStringLiteral("E1"), 1, 2));
    ASSERT_TRUE(stub.waitForRequests(1, patience));
    EXPECT_TRUE(geocoder.query(QStringLiteral("E1"), 1, 2));
    {
        const std::scoped_lock guard(gateLock);
        open = true;
    }
    gateChanged.notify_all();
    ASSERT_TRUE(recorder.waitForEnds(1));
    EXPECT_TRUE(geocoder.query(QStringLiteral("E1"), 1, 2));
    ASSERT_TRUE(recorder.waitForEnds(2));
    EXPECT_EQ(stub.requests().size(), 2);
}

TEST_F(OBLEventGeocoderTest, languageGoesPercentEncoded)
{
    const struct
    {
        QString language;
        QByteArray sent;
    } cases[] = {
        {QStringLiteral("pt-BR"), "language=pt-BR&"},
        {QStringLiteral("x y&sensor=true"), "language=x%20y%26sensor%3Dtrue&"},
    };
    OBLEventGeocoder geocoder(recorder.placeHandler(), recorder.endHandler());
    int asked = 0;
    for (const auto& c : cases) {
        OBLUserDefaults::setObject(QString::fromLatin1(kCurrentLocal), c.language);
        ASSERT_TRUE(geocoder.query(QStringLiteral("E%1").arg(asked), -33.5, 151.25));
        ASSERT_TRUE(recorder.waitForEnds(++asked));
        EXPECT_TRUE(stub.requests().last().query.contains(c.sent)) << stub.requests().last().query.constData();
        EXPECT_TRUE(stub.requests().last().query.startsWith("latlng=-33.500000,151.250000&"));
    }
}

TEST_F(OBLEventGeocoderTest, answersThatNameNoPlaceAreDropped)
{
    const QByteArray tooLong = "<GeocodeResponse><status>OK</status><result>"
                               + QByteArray(int(OBLEventGeocoder::answerLimit), ' ')
                               + "<address_component><long_name>Paris</long_name><type>locality</type>"
                                 "</address_component></result></GeocodeResponse>";
    const QByteArray withDoctype = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY p \"Paris\">]>"
                                   "<GeocodeResponse><status>OK</status><result><address_component>"
                                   "<long_name>&p;</long_name><type>locality</type></address_component>"
                                   "</result></GeocodeResponse>";
    const QList<DCStubReply> replies = {
        DCStubReply::ok("not xml at all <"),
        DCStubReply::ok("<GeocodeResponse><result/></GeocodeResponse>"),
        DCStubReply::ok(statusAnswer("ZERO_RESULTS")),
        DCStubReply::ok(statusAnswer("OK")),
        DCStubReply::ok(withDoctype),
        DCStubReply::ok(tooLong),
        DCStubReply::withStatus(500, parisAnswer()),
    };
    for (const DCStubReply& reply : replies)
        stub.enqueue(reply);
    OBLEventGeocoder geocoder(recorder.placeHandler(), recorder.endHandler());
    for (int i = 0; i < replies.size(); ++i)
        ASSERT_TRUE(geocoder.query(QStringLiteral("E%1").arg(i), 10, 20));
    ASSERT_TRUE(recorder.waitForEnds(int(replies.size())));
    EXPECT_TRUE(recorder.places.isEmpty()) << recorder.places.join(QLatin1Char(',')).toStdString();
}

TEST_F(OBLEventGeocoderTest, overQueryLimitPausesFromThe2501stAnswerForMoreThanADay)
{
    const QDateTime start(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    auto clock = std::make_shared<OBLManualClock>(start);
    OBLSingleton<OBLClock>::replace(clock);
    stub.setDefaultReply(DCStubReply::ok(statusAnswer("OVER_QUERY_LIMIT")));
    const QString pauseKey = QString::fromLatin1(OBL_EVENT_GEO_OVER_QUERY_LIMIT_DATE);
    OBLEventGeocoder geocoder(recorder.placeHandler(), recorder.endHandler());
    const int allowance = OBLEventGeocoder::overQueryLimitAllowance;
    for (int i = 0; i < allowance; ++i)
        ASSERT_TRUE(geocoder.query(QStringLiteral("E%1").arg(i), 1, 2));
    ASSERT_TRUE(recorder.waitForEnds(allowance));
    EXPECT_FALSE(OBLUserDefaults::contains(pauseKey));

    ASSERT_TRUE(geocoder.query(QStringLiteral("last"), 1, 2));
    ASSERT_TRUE(recorder.waitForEnds(allowance + 1));
    ASSERT_EQ(OBLUserDefaults::objectForKey(pauseKey).toDateTime(), start);

    clock->advance(23h);
    EXPECT_TRUE(geocoder.query(QStringLiteral("paused"), 7, 8));
    clock->advance(1h);
    EXPECT_TRUE(geocoder.query(QStringLiteral("paused"), 7, 8));
    clock->advance(1min);
    stub.setDefaultReply(DCStubReply::ok(parisAnswer()));
    EXPECT_TRUE(geocoder.query(QStringLiteral("after"), 9, 10));
    EXPECT_FALSE(OBLUserDefaults::contains(pauseKey));
    ASSERT_TRUE(recorder.waitForEnds(allowance + 2));
    const QList<DCStubRequest> requests = stub.requests();
    ASSERT_EQ(requests.size(), allowance + 2);
    EXPECT_TRUE(requests.last().query.startsWith("latlng=9.000000,10.000000&"));
    EXPECT_EQ(recorder.ended.last(), QStringLiteral("after"));
}

TEST_F(OBLEventGeocoderTest, closeEndsAHeldRequestAndNothingIsHandedOnAfter)
{
    DCStubReply held = DCStubReply::ok(parisAnswer());
    held.delay = std::chrono::milliseconds(600s);
    stub.enqueue(held);
    auto geocoder = std::make_unique<OBLEventGeocoder>(recorder.placeHandler(), recorder.endHandler());
    ASSERT_TRUE(geocoder->query(QStringLiteral("E1"), 1, 2));
    ASSERT_TRUE(geocoder->query(QStringLiteral("E2"), 3, 4));
    ASSERT_TRUE(stub.waitForRequests(1, patience));
    const auto began = std::chrono::steady_clock::now();
    geocoder->close();
    // Well below the held reply's delay: close did not wait for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 120s);
    EXPECT_TRUE(geocoder->query(QStringLiteral("E3"), 5, 6));
    geocoder.reset();
    EXPECT_TRUE(recorder.places.isEmpty());
    EXPECT_TRUE(recorder.ended.isEmpty());
    EXPECT_EQ(stub.requests().size(), 1);
    stub.stop();
}

} // namespace
