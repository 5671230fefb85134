// The library's log macro in front of the platform log's threshold: a line
// below it costs one comparison, neither its arguments nor its text are made.
#include "RuvLog.h"

#include <zuza/base/Log.h>

#include <gtest/gtest.h>

#include <string>

namespace {

int evaluations = 0;

const char* counted(const std::string& text)
{
    ++evaluations;
    static std::string kept;
    kept = text;
    return kept.c_str();
}

TEST(RuvLog, linesBelowTheThresholdAreNeitherFormattedNorWritten)
{
    int received = 0;
    std::string last;
    auto counting = [&](const std::string&, int, const std::string& line) {
        ++received;
        last = line;
    };
    evaluations = 0;
    zuza::base::setLogSink(counting, 4);
    for (int i = 0; i < 1000; ++i)
        RUV_LOG(3, "row %d of %s", i, counted("a listing"));
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(received, 0);

    RUV_LOG(4, "warning %s", counted("once"));
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(last.rfind("TID:", 0), 0u) << last;  // the line's own format
    EXPECT_NE(last.find(":\twarning once\n"), std::string::npos) << last;

    // A sink installed without a level (the tests' capture) sees every line.
    zuza::base::setLogSink(counting);
    RUV_LOG_TAG("RuvServiceBase", 3, "note %s", counted("seen"));
    EXPECT_EQ(evaluations, 2);
    EXPECT_EQ(received, 2);
    EXPECT_NE(last.find(":\tnote seen\n"), std::string::npos) << last;
    zuza::base::setLogSink({});
}

TEST(RuvLog, aLongValueIsCutInTheLine)
{
    std::string last;
    zuza::base::setLogSink([&](const std::string&, int, const std::string& line) { last = line; });
    const std::string body(1 << 20, 'b');
    RUV_LOG(5, "Invalid body %s after %d bytes", body.c_str(), 7);
    zuza::base::setLogSink({});
    // The line's own head (thread, time, tag) varies in length; the message
    // after it is the value cut short and the rest of the format.
    const size_t message = last.find(":\t");
    ASSERT_NE(message, std::string::npos) << last.substr(0, 200);
    EXPECT_EQ(last.substr(message + 2),
              "Invalid body " + std::string(zuza::base::kMaxLoggedValueBytes, 'b') + "... after 7 bytes\n");
}

} // namespace
