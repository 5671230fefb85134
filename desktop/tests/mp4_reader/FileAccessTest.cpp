// The decoder's open file and its adapter to the reader's streams.
#include "Mp4TestSupport.h"
#include "lib4pm_callback_impl.h"
#include "lib4pm_text.h"

#include <gtest/gtest.h>

using namespace mp4test;

namespace {

void write_bytes(const std::string& path, size_t n)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    const bytes data(n, 0x5A);
    std::fwrite(data.data(), 1, n, f);
    std::fclose(f);
}

std::string failure_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(FileAccess, skipsTruncatesAndReopens)
{
    scratch_dir dir;
    const std::string first = dir.file("first.bin"), second = dir.file("second.bin");
    write_bytes(first, 1500);
    write_bytes(second, 10);

    file f;
    f.open(lib4pm::utf8_to_text16_string(first).c_str(), true);
    lib4pm_callback_impl adapter(f);
    adapter.seek(900);
    EXPECT_EQ(adapter.skip(1000), 600u);
    EXPECT_EQ(adapter.get_position(), 1500u);
    EXPECT_EQ(failure_of([&] { adapter.skip_object(1); }), "Incomplete Data");
    uint8_t buffer[16];
    EXPECT_EQ(failure_of([&] { adapter.read_object(buffer, 1); }), "Incomplete Data");
    EXPECT_EQ(failure_of([&] { f.read_object(buffer, 1); }), "read error");

    // Truncating below the position leaves the position at the cut.
    adapter.seek(1200);
    adapter.truncate(1000);
    EXPECT_EQ(adapter.get_size(), 1000u);
    EXPECT_EQ(adapter.get_position(), 1000u);
    adapter.seek(10);
    adapter.truncate(500);
    EXPECT_EQ(adapter.get_position(), 10u);
    adapter.write("ab", 2);
    EXPECT_EQ(adapter.get_position(), 12u);

    // A second open closes the first file.
    f.open(lib4pm::utf8_to_text16_string(second).c_str(), false);
    EXPECT_EQ(adapter.get_size(), 10u);
    EXPECT_EQ(failure_of([&] { f.write("x", 1); }), "write error");
    EXPECT_EQ(failure_of([&] { f.open(u"/no/such/file", false); }), "Could not open file");
    EXPECT_EQ(read_file(first).size(), 500u);
}

TEST(FileAccess, namesThatAreNotUtf8Open)
{
    scratch_dir dir;
    // A Latin-1 "é": not UTF-8, kept byte for byte.
    const std::string path = dir.file("caf\xE9.m4a");
    write_bytes(path, 4);
    file f;
    f.open_bytes(path, false);
    EXPECT_EQ(f.get_size(), 4u);
}
