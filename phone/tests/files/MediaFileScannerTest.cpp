// The blocking scan over the platform scanner: what it waits for, what it
// returns and what it ignores.
#include "FakeChannels.h"
#include "TestSupport.h"

#include "MediaFileScanner.h"

#include <zuza/core/Context.h>

#include <gtest/gtest.h>

#include <fstream>

namespace tervane_test {
namespace {

using com_pavex_ruv::IMediaFileScannerListener;
using com_pavex_ruv::MediaFileScanner;

class StopAtFirst : public IMediaFileScannerListener {
public:
    bool onFileScanned(const std::string&, const zuza::net::Uri&) override
    {
        ++calls;
        return false;
    }
    int calls = 0;
};

TEST(MediaFileScanner, returnsWhatWasReportedInTime)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    for (const char* name : {"b.mp3", "a.mp3", "c.mp3"})
        std::ofstream(phone.sdcard(name)) << name;
    const zuza::core::Context context;

    MediaFileScanner empty(context, {}, nullptr, 20000);
    EXPECT_TRUE(empty.waitForScannedResult().empty());

    MediaFileScanner all(context, {"/sdcard/b.mp3", "/sdcard/a.mp3", "/sdcard/missing.mp3"}, nullptr, 20000);
    const auto& uris = all.waitForScannedResult();
    ASSERT_EQ(3u, uris.size());
    // Requested in byte order, so the store's ids follow it.
    EXPECT_EQ("content://media/external/audio/media/1", uris.at("/sdcard/a.mp3").toString().string());
    EXPECT_EQ("content://media/external/audio/media/2", uris.at("/sdcard/b.mp3").toString().string());
    EXPECT_TRUE(uris.at("/sdcard/missing.mp3") == zuza::net::Uri::EMPTY());

    StopAtFirst listener;
    MediaFileScanner stopping(context, {"/sdcard/a.mp3", "/sdcard/b.mp3", "/sdcard/c.mp3"}, &listener, 20000);
    EXPECT_EQ(1u, stopping.waitForScannedResult().size());
    EXPECT_EQ(1, listener.calls);
}

TEST(MediaFileScanner, reportsThatWereNotAskedForAreIgnored)
{
    LogCapture log;
    const zuza::core::Context context;
    MediaFileScanner scanner(context, {"/sdcard/a.mp3"}, nullptr, 100);
    const zuza::net::Uri uri = zuza::net::Uri::parse(zuza::base::String("content://media/external/file/9"));
    scanner.onScanCompleted("/sdcard/a.mp3", uri);
    scanner.onScanCompleted("/sdcard/a.mp3", zuza::net::Uri::EMPTY());
    scanner.onScanCompleted("/sdcard/other.mp3", uri);
    EXPECT_TRUE(log.contains(4, "The scan file /sdcard/a.mp3 was not requested by me."));
    EXPECT_TRUE(log.contains(4, "The scan file /sdcard/other.mp3 was not requested by me."));
}

} // namespace
} // namespace tervane_test
