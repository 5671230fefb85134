// The blocking scan when the platform scanner lets it down: a report that
// never comes, a scanner that never connects, a path reported twice.
#include "FakeChannels.h"
#include "TestSupport.h"

#include "MediaFileScanner.h"

#include <zuza/core/Context.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tervane_test {
namespace {

using com_pavex_ruv::IMediaFileScannerListener;
using com_pavex_ruv::MediaFileScanner;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Sets an environment variable of the platform stand-in for one test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name(name) { ::setenv(name, value, 1); }
    ~ScopedVariable() { ::unsetenv(name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
};

class Recorder : public IMediaFileScannerListener {
public:
    bool onFileScanned(const std::string& path, const zuza::net::Uri& uri) override
    {
        reports.push_back(path + " " + uri.toString().string());
        return true;
    }
    std::vector<std::string> reports;
};

std::vector<std::string> pathsOf(const std::map<std::string, zuza::net::Uri>& results)
{
    std::vector<std::string> paths;
    for (const auto& entry : results)
        paths.push_back(entry.first);
    return paths;
}

class MediaFileScannerLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(phone.opened);
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            std::ofstream(phone.sdcard(name)) << name;
    }

    TemporaryPhoneRoot phone;
    const zuza::core::Context context;
};

TEST_F(MediaFileScannerLimits, aLostReportEndsTheWaitAfterOneFullTimeout)
{
    // The batch has one timeout period to finish. A first scan makes the
    // media store and enters the files, so that the second one, which
    // loses a report, only has quick updates to make in that period.
    MediaFileScanner first(context, {"/sdcard/a.txt", "/sdcard/c.txt"}, nullptr, 20000);
    ASSERT_EQ(first.waitForScannedResult().size(), 2u);
    const ScopedVariable lost("ZUZA_MEDIA_SCAN_UNREPORTED", "/sdcard/b.txt");
    Recorder listener;
    constexpr int timeout = 2000;
    MediaFileScanner scanner(context, {"/sdcard/c.txt", "/sdcard/b.txt", "/sdcard/a.txt"}, &listener, timeout);
    const auto start = steady_clock::now();
    const auto& results = scanner.waitForScannedResult();
    // The scanner counts whole milliseconds of the wall clock.
    EXPECT_GE(steady_clock::now() - start, milliseconds(timeout - 1));
    EXPECT_EQ(pathsOf(results), (std::vector<std::string>{"/sdcard/a.txt", "/sdcard/c.txt"}));
    EXPECT_EQ(listener.reports.size(), 2u);
}

TEST_F(MediaFileScannerLimits, aScannerThatNeverConnectsIsGivenUpAfterTheTimeout)
{
    const ScopedVariable offline("ZUZA_MEDIA_SCANNER_OFFLINE", "1");
    Recorder listener;
    constexpr int timeout = 200;
    MediaFileScanner scanner(context, {"/sdcard/a.txt"}, &listener, timeout);
    const auto start = steady_clock::now();
    EXPECT_TRUE(scanner.waitForScannedResult().empty());
    // The scanner counts whole milliseconds of the wall clock.
    EXPECT_GE(steady_clock::now() - start, milliseconds(timeout - 1));
    EXPECT_TRUE(listener.reports.empty());
}

TEST_F(MediaFileScannerLimits, theFirstReportOfAPathCounts)
{
    LogCapture log;
    Recorder listener;
    MediaFileScanner scanner(context, {"/sdcard/a.txt"}, &listener, 20000);
    scanner.onScanCompleted("/sdcard/a.txt", zuza::net::Uri::parse(zuza::base::String("content://media/external/file/1")));
    scanner.onScanCompleted("/sdcard/a.txt", zuza::net::Uri::parse(zuza::base::String("content://media/external/file/2")));
    EXPECT_TRUE(log.contains(4, "The scan file /sdcard/a.txt was not requested by me."));

    // Nothing is pending any more: nothing is asked of the platform.
    const auto& results = scanner.waitForScannedResult();
    ASSERT_EQ(pathsOf(results), std::vector<std::string>{"/sdcard/a.txt"});
    EXPECT_EQ(results.at("/sdcard/a.txt").toString().string(), "content://media/external/file/1");
    EXPECT_EQ(listener.reports, std::vector<std::string>{"/sdcard/a.txt content://media/external/file/1"});
}

} // namespace
} // namespace tervane_test
