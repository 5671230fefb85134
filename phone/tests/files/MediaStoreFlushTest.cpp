// A scanned file recorded in the phone's media store waits for no flush of
// the disk: the request that asks for the scan (the last step of every
// upload) would otherwise wait for the disk to write out whatever else is
// dirty on it, the upload's own bytes among them.
#include "FakeChannels.h"

#include "MediaFileScanner.h"

#include <zuza/core/Context.h>

#include "testing/CountingFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tervane_test {
namespace {

using orbilo_testing::CountingFiles;

TEST(MediaStore, aScannedFileIsRecordedWithoutAFlushOfTheDisk)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    CountingFiles& files = CountingFiles::instance();
    ASSERT_TRUE(files.makeDefault());
    for (const char* name : {"first.mp4", "second.mp4", "third.mp4"})
        std::ofstream(phone.sdcard(name)) << name;
    const zuza::core::Context context;
    // The first scan makes the store (its making may flush).
    MediaFileScanner first(context, {"/sdcard/first.mp4"}, nullptr, 20000);
    ASSERT_EQ(1u, first.waitForScannedResult().size());
    files.syncs = 0;

    for (const char* path : {"/sdcard/second.mp4", "/sdcard/third.mp4"}) {
        SCOPED_TRACE(path);
        MediaFileScanner scanner(context, {path}, nullptr, 20000);
        const auto& uris = scanner.waitForScannedResult();
        ASSERT_EQ(1u, uris.size());
        EXPECT_FALSE(uris.begin()->second == zuza::net::Uri::EMPTY());
    }
    EXPECT_EQ(0, files.syncs.load());
    files.restore();
}

} // namespace
} // namespace tervane_test
