#include <zuza/base/ByteArray.h>
#include <zuza/base/Log.h>
#include <zuza/base/String.h>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/DemandFilter.h>
#include <zuza/core/Subscriber.h>
#include <zuza/locale/GregorianCalendar.h>
#include <zuza/locale/TimeZone.h>
#include <zuza/net/Uri.h>

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace zuza;

TEST(ZuzaString, textOperations)
{
    const base::String text(" \tH\xC3\xA9llo W\n");
    EXPECT_EQ(text.trim().string(), "H\xC3\xA9llo W");
    EXPECT_EQ(text.trim().length(), 7);
    EXPECT_EQ(text.toLowerCase().string(), " \th\xC3\xA9llo w\n");
    EXPECT_TRUE(base::String().isEmpty());
    EXPECT_TRUE(base::String("a").equals("a"));
    EXPECT_EQ(base::String::format("%d-%02d", 2014, 2).string(), "2014-02");
    base::ByteArray bytes(3);
    EXPECT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes.array()[2], 0);
}

TEST(ZuzaUri, aSegmentIsAddedToThePathBeforeAnyQuery)
{
    const struct {
        const char* uri;
        const char* built;
    } cases[] = {
        {"content://call_log/calls", "content://call_log/calls/7"},
        {"content://call_log/calls/", "content://call_log/calls/7"},
        {"content://com.android.calendar/events?caller_is_syncadapter=true",
         "content://com.android.calendar/events/7?caller_is_syncadapter=true"},
        {"content://sms#part", "content://sms/7#part"},
    };
    for (const auto& entry : cases) {
        const net::Uri built = net::Uri::parse(entry.uri).buildUpon("7");
        EXPECT_EQ(built.toString().string(), entry.built);
        EXPECT_EQ(built.getLastPathSegment().string(), "7");
    }
}

class Recorder : public core::Subscriber {
public:
    void onReceive(core::Context*, const core::Demand& demand) override
    {
        received.push_back(demand.getStringExtra("not.evt").string() + "/" + std::to_string(demand.getIntExtra("n", -1)));
    }
    std::vector<std::string> received;
};

TEST(ZuzaContext, broadcastsReachMatchingSubscribersUntilUnregistered)
{
    core::Context context("com.pavex.test");
    EXPECT_EQ(context.getPackageName().string(), "com.pavex.test");
    Recorder matching;
    Recorder other;
    core::DemandFilter filter("a.b.EVENT");
    filter.addAction("a.b.OTHER");
    context.registerSubscriber(&matching, filter);
    context.registerSubscriber(&other, core::DemandFilter("x.y.NONE"));
    core::Demand demand("a.b.EVENT");
    demand.putStringExtra("not.evt", "sync-now");
    demand.putIntExtra("n", 3);
    context.sendBroadcast(demand);
    context.sendBroadcast(core::Demand("a.b.OTHER"));
    context.unregisterSubscriber(&matching);
    context.sendBroadcast(demand);
    EXPECT_EQ(matching.received, (std::vector<std::string>{"sync-now/3", "/-1"}));
    EXPECT_TRUE(other.received.empty());
}

TEST(ZuzaLocale, calendarFieldsInAZone)
{
    auto calendar = locale::GregorianCalendar::getInstance(locale::TimeZone::getTimeZone("GMT"));
    calendar.setTimeInMillis(1391418425000);  // 2014-02-03 09:07:05 GMT
    EXPECT_EQ(calendar.get(locale::GregorianCalendar::YEAR), 2014);
    EXPECT_EQ(calendar.get(locale::GregorianCalendar::MONTH), 1);
    EXPECT_EQ(calendar.get(locale::GregorianCalendar::DAY_OF_MONTH), 3);
    EXPECT_EQ(calendar.get(locale::GregorianCalendar::HOUR_OF_DAY), 9);
    EXPECT_EQ(calendar.get(locale::GregorianCalendar::MINUTE), 7);
    EXPECT_EQ(calendar.get(locale::GregorianCalendar::SECOND), 5);
    auto shifted = locale::GregorianCalendar::getInstance(locale::TimeZone::getTimeZone("GMT-10:00"));
    shifted.setTimeInMillis(1391418425000);
    EXPECT_EQ(shifted.get(locale::GregorianCalendar::DAY_OF_MONTH), 2);
    EXPECT_EQ(shifted.get(locale::GregorianCalendar::HOUR_OF_DAY), 23);
}

TEST(ZuzaLog, sinkReceivesTagLevelAndLine)
{
    std::vector<std::string> lines;
    base::setLogSink([&](const std::string& tag, int level, const std::string& line) {
        lines.push_back(tag + "|" + std::to_string(level) + "|" + line);
    });
    base::__zuza_glog__("pavex_ruv", 4, "x=%d", 5);
    base::setLogSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"pavex_ruv|4|x=5"});
}

} // namespace
