// The platform log: the level threshold in front of every destination, and
// values cut so that one line stays small.
#include <zuza/base/Log.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace zuza;

struct Captured {
    int level;
    std::string line;
};

class ZuzaLogLevels : public ::testing::Test {
protected:
    void TearDown() override
    {
        base::setLogSink({});
        base::setLogLevel(base::kDefaultLogLevel);
    }
};

TEST_F(ZuzaLogLevels, standardErrorGetsWarningsAndFailuresUnlessLowered)
{
    EXPECT_EQ(base::getLogLevel(), 4);
    struct Case {
        int threshold;
        std::string expected;
    };
    for (const Case& entry : {Case{4, "4/t: warning\n5/t: failure\n"},
                              Case{3, "3/t: note\n4/t: warning\n5/t: failure\n"},
                              Case{5, "5/t: failure\n"}}) {
        base::setLogLevel(entry.threshold);
        testing::internal::CaptureStderr();
        base::__zuza_glog__("t", 3, "note");
        base::__zuza_glog__("t", 4, "warning");
        base::__zuza_glog__("t", 5, "failure");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), entry.expected) << entry.threshold;
    }
}

TEST_F(ZuzaLogLevels, aSinkSeesEveryLineUnlessItAsksForLess)
{
    std::vector<Captured> lines;
    auto sink = [&](const std::string&, int level, const std::string& line) { lines.push_back({level, line}); };
    base::setLogSink(sink);
    for (int level = 3; level <= 5; ++level)
        base::__zuza_glog__("t", level, "line %d", level);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, "line 3");

    lines.clear();
    base::setLogSink(sink, 4);
    EXPECT_FALSE(base::isLoggable(3));
    EXPECT_TRUE(base::isLoggable(4));
    for (int level = 3; level <= 5; ++level)
        base::__zuza_glog__("t", level, "line %d", level);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, 4);

    // Removing the sink brings standard error's threshold back.
    base::setLogSink({});
    EXPECT_FALSE(base::isLoggable(3));
    base::setLogLevel(3);
    EXPECT_TRUE(base::isLoggable(3));
}

std::string logged(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string logged(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = base::vformatLogText(format, args);
    va_end(args);
    return text;
}

TEST(ZuzaLogText, formatsAsPrintfDoes)
{
    char expected[256];
    std::snprintf(expected, sizeof expected, "%d|%-5i|%05u|%x|%lld|%zu|%c|%%|%.2f|%10s|%-4s|%.3s|%*d|%.*s|%p|%g",
                  -7, 42, 9u, 255u, -1234567890123LL, size_t{17}, 'q', 3.14159, "right", "l", "cut here", 6, 5, 2,
                  "ab-", static_cast<void*>(nullptr), 1e-9);
    EXPECT_EQ(logged("%d|%-5i|%05u|%x|%lld|%zu|%c|%%|%.2f|%10s|%-4s|%.3s|%*d|%.*s|%p|%g", -7, 42, 9u, 255u,
                     -1234567890123LL, size_t{17}, 'q', 3.14159, "right", "l", "cut here", 6, 5, 2, "ab-",
                     static_cast<void*>(nullptr), 1e-9),
              expected);
    EXPECT_EQ(logged("no conversions"), "no conversions");
    const char* volatile none = nullptr; // unknown to the format checker
    EXPECT_EQ(logged("null %s", none), "null (null)");
}

TEST(ZuzaLogText, longValuesAreCutWhereTheyStandAndTheRestOfTheLineStays)
{
    const std::string selection(1024 * 1024, 'x');
    std::vector<Captured> lines;
    base::setLogSink([&](const std::string&, int level, const std::string& line) { lines.push_back({level, line}); });
    base::__zuza_glog__("zuza-content", 5, "refused statement: %s (%s)", selection.c_str(), "syntax error");
    base::setLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line,
              "refused statement: " + std::string(base::kMaxLoggedValueBytes, 'x') + "... (syntax error)");

    // A cut never ends inside a UTF-8 sequence; a value at the limit is whole.
    std::string euros;
    while (euros.size() < 2 * base::kMaxLoggedValueBytes)
        euros += "\xE2\x82\xAC";
    const std::string cut = logged("%s", euros.c_str());
    EXPECT_EQ(cut, euros.substr(0, base::kMaxLoggedValueBytes / 3 * 3) + "...");
    const std::string exact(base::kMaxLoggedValueBytes, 'y');
    EXPECT_EQ(logged("[%s]", exact.c_str()), "[" + exact + "]");
}

} // namespace
