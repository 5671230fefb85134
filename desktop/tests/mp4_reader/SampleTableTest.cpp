// Sample tables, sample look-ups and the iterator.
#include "Mp4TestSupport.h"

#include <gtest/gtest.h>

using namespace mp4test;
using namespace lib4pm;

namespace {

const bytes entry = audio_entry("mp4a", 2, 44100, esds({0x12, 0x10}));


std::string open_with(mp4file& file, const bytes& tables)
{
    return open_error(file, movie(trak(1, 44100, 4096, cat({stsd({entry}), tables}))), 0x13);
}

} // namespace

TEST(SampleTables, chunkOffsetsAndSyncTable)
{
    mp4file none;
    ASSERT_EQ(open_with(none, cat({stts({{6, 1024}}), stsz(100, {}), stsc({1, 2, 1})})), "");
    for (uint32_t s = 0; s < 6; s += 2)
        EXPECT_EQ(none.get_sample_offset(0, s), 8u) << s;
    EXPECT_EQ(none.get_sample_offset(0, 1), 108u);

    mp4file both;
    ASSERT_EQ(open_with(both, cat({stts({{4, 1024}}), stsz(0, {10, 20, 30, 40}), stsc({1, 2, 1}),
                                   table("stco", {1000, 2000}),
                                   fullbox("co64", 0, cat({u32s({2}), u32s({1, 0, 2, 0})}))})), "");
    EXPECT_EQ(both.get_sample_offset(0, 0), 0x100000000u);
    EXPECT_EQ(both.get_sample_offset(0, 1), 0x100000000u + 10);
    EXPECT_EQ(both.get_sample_offset(0, 3), 0x200000000u + 30);

    mp4file bad, bad_first, good;
    EXPECT_EQ(open_with(bad, cat({stts({{10, 1}}), table("stss", {1, 5, 5})})), "invalid stss data");
    EXPECT_EQ(open_with(bad_first, cat({stts({{10, 1}}), table("stss", {0, 5})})), "invalid stss data");
    ASSERT_EQ(open_with(good, cat({stts({{30, 1}}), table("stss", {1, 11, 21})})), "");
    EXPECT_EQ(array_t<uint32_t>(good.get_track(0).sync_samples.begin(), good.get_track(0).sync_samples.end()), (array_t<uint32_t>{0, 10, 20}));
    struct row {
        uint32_t from;
        bool forward;
        uint32_t expected;
    } rows[] = {{10, true, 10}, {10, false, 10}, {9, true, 10}, {9, false, 0}, {25, true, 20}, {25, false, 20}};
    for (const auto& r : rows)
        EXPECT_EQ(good.find_sync_sample(0, r.from, r.forward), r.expected) << r.from << " " << r.forward;
    EXPECT_EQ(none.find_sync_sample(0, 3, false), 3u);
}

TEST(SampleTables, timesAndDurations)
{
    mp4file file;
    ASSERT_EQ(open_with(file, cat({stts({{4, 1024}}), stsz(10, {}), fullbox("ctts", 0, cat({u32s({2}), u32s({1, 2112, 3, 5})}))})), "");
    uint32_t remainder = 0;
    EXPECT_EQ(file.find_sample_at_time(0, 4095, remainder), 3u);
    EXPECT_EQ(remainder, 1023u);
    EXPECT_THROW(file.find_sample_at_time(0, 4096, remainder), exception_out_of_range);
    EXPECT_EQ(file.get_sample_timestamp(0, 3), 3072u);
    EXPECT_THROW(file.get_sample_timestamp(0, 4), exception_out_of_range);
    EXPECT_EQ(file.get_sample_duration(0, 3), 1024u);
    try {
        file.get_sample_duration(0, 4);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "frame index out of range");
    }
    EXPECT_EQ(file.get_composition_offset(0, 0), 2112u);
    EXPECT_EQ(file.get_composition_offset(0, 3), 5u);
    EXPECT_EQ(file.get_composition_offset(0, 9), 0u);
    EXPECT_EQ(file.get_track_encoder_delay(0), 2112u);

    mp4file twice;
    EXPECT_EQ(open_with(twice, cat({stts({{1, 1}}), stts({{1, 1}})})), "duplicate stts data");
    mp4file twice_ctts;
    EXPECT_EQ(open_with(twice_ctts, cat({fullbox("ctts", 0, u32s({0})), fullbox("ctts", 0, u32s({0}))})), "duplicate ctts data");
    mp4file empty;
    ASSERT_EQ(open_with(empty, stsz(0, {})), "");
    EXPECT_THROW(empty.find_sample_at_time(0, 0, remainder), exception_out_of_range);
}

TEST(SampleTables, iteratorMatchesDirectLookups)
{
    // Three chunks of 2, 2 and 3 samples, sizes varying, two stts runs.
    mp4file file;
    ASSERT_EQ(open_with(file, cat({stts({{3, 1024}, {4, 512}}), stsz(0, {5, 6, 7, 8, 9, 10, 11}),
                                   stsc({1, 2, 1, 3, 3, 1}), table("stco", {100, 200, 300}),
                                   fullbox("ctts", 0, cat({u32s({1}), u32s({7, 1})}))})), "");
    t_sample_iterator it;
    file.iterator_init(it, 0);
    for (uint32_t s = 0; s < 7; ++s) {
        t_sample_info info;
        file.iterator_get(it, info);
        EXPECT_EQ(info.file_offset, file.get_sample_offset(0, s)) << s;
        EXPECT_EQ(info.size, file.get_sample_size(0, s)) << s;
        EXPECT_EQ(info.duration, file.get_sample_duration(0, s)) << s;
        EXPECT_EQ(info.composition_time, file.get_sample_timestamp(0, s) + 1) << s;
        EXPECT_EQ(info.timescale, 44100u);
        if (s + 1 < 7)
            file.iterator_goto(it, s + 1);
    }
    EXPECT_EQ(file.get_sample_offset(0, 4), 300u);
    EXPECT_EQ(file.get_sample_offset(0, 6), 300u + 9 + 10);

    // Stepping from the last sample is refused and leaves the iterator there.
    EXPECT_FALSE(file.iterator_next(it));
    EXPECT_EQ(it.sample, 6u);
    try {
        file.iterator_goto(it, 7);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "error advancing iterator");
    }
    // A direct jump lands where the look-ups say.
    file.iterator_goto(it, 2);
    t_sample_info info;
    file.iterator_get(it, info);
    EXPECT_EQ(info.file_offset, 200u);
    EXPECT_EQ(info.composition_time, 2048u + 1);
}

TEST(SampleTables, readSample)
{
    bytes data = movie(trak(1, 44100, 2048, cat({stsd({entry}), stts({{2, 1024}}), stsz(0, {3, 4}), stsc({1, 2, 1}),
                                                    table("stco", {0})})),
                       {});
    mp4file file;
    memory_reader reader(data);
    file.open(reader, true, 0x13);
    uint8_t buffer[8];
    EXPECT_EQ(file.read_sample(0, 1, reader, buffer, sizeof buffer), 4u);
    EXPECT_EQ(bytes(buffer, buffer + 4), bytes(data.begin() + 3, data.begin() + 7));
    try {
        file.read_sample(0, 1, reader, buffer, 3);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "passed buffer too small");
    }
    // A sample past the end of the file.
    bytes short_data = movie(trak(1, 44100, 1024, cat({stsd({entry}), stts({{1, 1024}}), stsz(0, {8}), table("stco", {100000})})), {});
    mp4file beyond;
    memory_reader short_reader(short_data);
    beyond.open(short_reader, true, 0x13);
    try {
        beyond.read_sample(0, 0, short_reader, buffer, sizeof buffer);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "frame data incomplete");
    }
}
