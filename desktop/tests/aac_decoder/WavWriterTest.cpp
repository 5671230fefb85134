// The WAV writer's header bytes, converters, padding and size patching.
#include "wav_writer.h"


#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> written(std::FILE* stream)
{
    std::fflush(stream);
    std::fseek(stream, 0, SEEK_END);
    std::vector<uint8_t> bytes(size_t(std::ftell(stream)));
    std::rewind(stream);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

struct WavFile {
    std::FILE* stream = std::tmpfile();
    std::unique_ptr<wav_writer> writer = std::make_unique<wav_writer>();
    ~WavFile() { std::fclose(stream); }
};

TEST(WavWriter, headerBytesAreExact)
{
    WavFile f;
    ASSERT_EQ(wav_writer_open(f.writer.get(), f.stream, 2, 16, 0, 44100, 4), 1);
    const float values[4] = {0.0f, 1.0f, -1.0f, 0.5f};
    EXPECT_EQ(wav_writer_write(f.writer.get(), values, 4), 4u);
    EXPECT_EQ(wav_writer_finish(f.writer.get()), 1);
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
        0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a', 8, 0, 0, 0,
        0, 0, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x40};
    EXPECT_EQ(written(f.stream), expected);
}

TEST(WavWriter, convertersClampEveryDepth)
{
    struct row {
        wav_writer::converter convert;
        float value;
        std::vector<uint8_t> bytes;
    };
    const row rows[] = {
        {wav_convert_8, 1.0f, {255}},
        {wav_convert_8, -1.0f, {0}},
        {wav_convert_8, 0.0f, {128}},
        {wav_convert_16, 1.0f, {0xFF, 0x7F}},
        {wav_convert_16, -1.0f, {0x00, 0x80}},
        {wav_convert_16, 4.0f, {0xFF, 0x7F}},
        {wav_convert_24, 1.0f, {0xFF, 0xFF, 0x7F}},
        {wav_convert_24, -1.0f, {0x00, 0x00, 0x80}},
        {wav_convert_24, 0.5f, {0x00, 0x00, 0x40}},
        {wav_convert_32, 1.0f, {0xFF, 0xFF, 0xFF, 0x7F}},
        {wav_convert_32, -2.0f, {0x00, 0x00, 0x00, 0x80}},
        {wav_convert_32, -0.5f, {0x00, 0x00, 0x00, 0xC0}},
        {wav_convert_float, 1.0f, {0x00, 0x00, 0x80, 0x3F}},
        // Truncation toward zero, NaN and the infinities.
        {wav_convert_16, 0.99999f, {0xFF, 0x7F}},
        {wav_convert_16, -0.00002f, {0x00, 0x00}},
        {wav_convert_16, -0.50002f, {0x00, 0xC0}},
        {wav_convert_16, std::numeric_limits<float>::quiet_NaN(), {0x00, 0x00}},
        {wav_convert_16, std::numeric_limits<float>::infinity(), {0xFF, 0x7F}},
        {wav_convert_16, -std::numeric_limits<float>::infinity(), {0x00, 0x80}},
        {wav_convert_16, 3e9f, {0xFF, 0x7F}},
        {wav_convert_24, std::numeric_limits<float>::quiet_NaN(), {0x00, 0x00, 0x00}},
        {wav_convert_24, -3e9f, {0x00, 0x00, 0x80}},
        {wav_convert_24, -0.1f, {0x34, 0x33, 0xF3}},
    };
    for (const row& r : rows) {
        std::vector<uint8_t> out(r.bytes.size());
        r.convert(&r.value, out.data(), 1);
        EXPECT_EQ(out, r.bytes) << r.value << " in " << r.bytes.size() << " bytes";
        // Long runs convert several values at a time, with a tail of single ones.
        const std::vector<float> run(19, r.value);
        std::vector<uint8_t> converted(run.size() * r.bytes.size());
        r.convert(run.data(), converted.data(), uint32_t(run.size()));
        for (size_t i = 0; i < run.size(); ++i)
            EXPECT_EQ(std::vector<uint8_t>(converted.begin() + long(i * r.bytes.size()),
                                           converted.begin() + long((i + 1) * r.bytes.size())),
                      r.bytes)
                << r.value << " at " << i << " in " << r.bytes.size() << " bytes";
    }
}

TEST(WavWriter, sixteenBitRunsMatchSingleValuesAtAnyAlignment)
{
    // Runs convert several values a step, stored streaming into aligned
    // output and plainly elsewhere; one value at a time takes neither path.
    std::vector<float> values(100);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i) * 0.0213f - 1.05f;
    values[5] = std::numeric_limits<float>::quiet_NaN();
    values[17] = std::numeric_limits<float>::infinity();
    values[33] = -std::numeric_limits<float>::infinity();
    std::vector<uint8_t> expected(2 * values.size());
    for (size_t i = 0; i < values.size(); ++i)
        wav_convert_16(&values[i], &expected[2 * i], 1);
    alignas(64) uint8_t out[2 * 100 + 64];
    for (const size_t offset : {0, 2, 32}) {
        wav_convert_16(values.data(), out + offset, uint32_t(values.size()));
        EXPECT_EQ(std::vector<uint8_t>(out + offset, out + offset + expected.size()), expected) << "at " << offset;
    }
}

TEST(WavWriter, refusalsPaddingAndPatchedSizes)
{
    {
        WavFile f;
        EXPECT_EQ(wav_writer_open(f.writer.get(), f.stream, 2, 20, 0, 44100, 0), 0);
        EXPECT_EQ(wav_writer_open(f.writer.get(), f.stream, 2, 16, 1, 44100, 0), 0);
        EXPECT_EQ(wav_writer_open(f.writer.get(), nullptr, 2, 16, 0, 44100, 0), 0);
        // A data size the 32-bit fields cannot hold.
        EXPECT_EQ(wav_writer_open(f.writer.get(), f.stream, 2, 16, 0, 44100, 0x7FFFFFF0u), 0);
        EXPECT_EQ(wav_writer_open(f.writer.get(), f.stream, 2, 16, 0, 44100, 0x7FFFFFEDu), 1);
    }
    {
        // One channel of 8 bits, three values: a pad byte the RIFF size counts.
        WavFile f;
        ASSERT_EQ(wav_writer_open(f.writer.get(), f.stream, 1, 8, 0, 8000, 3), 1);
        const float values[3] = {0.0f, 1.0f, -1.0f};
        EXPECT_EQ(wav_writer_write(f.writer.get(), values, 3), 3u);
        EXPECT_EQ(wav_writer_write(f.writer.get(), values, 0), 0u);
        EXPECT_EQ(wav_writer_finish(f.writer.get()), 1);
        const auto bytes = written(f.stream);
        ASSERT_EQ(bytes.size(), 48u);
        EXPECT_EQ(le32(bytes, 4), 40u);
        EXPECT_EQ(le32(bytes, 40), 3u);
        EXPECT_EQ(bytes[47], 0);
    }
    {
        // Fewer values than announced: both sizes are rewritten.
        WavFile f;
        ASSERT_EQ(wav_writer_open(f.writer.get(), f.stream, 2, 24, 0, 48000, 1000), 1);
        std::vector<float> values(10, 0.25f);
        EXPECT_EQ(wav_writer_write(f.writer.get(), values.data(), 10), 10u);
        EXPECT_EQ(wav_writer_finish(f.writer.get()), 1);
        const auto bytes = written(f.stream);
        EXPECT_EQ(bytes.size(), 74u);
        EXPECT_EQ(le32(bytes, 4), 66u);
        EXPECT_EQ(le32(bytes, 40), 30u);
    }
    {
        // Many values go out in large blocks and come back whole.
        WavFile f;
        std::vector<float> values(100000);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = float(int(i % 2000) - 1000) / 1000.0f;
        ASSERT_EQ(wav_writer_open(f.writer.get(), f.stream, 2, 16, 0, 44100, 100000), 1);
        EXPECT_EQ(wav_writer_write(f.writer.get(), values.data(), 100000), 100000u);
        EXPECT_EQ(wav_writer_finish(f.writer.get()), 1);
        const auto bytes = written(f.stream);
        ASSERT_EQ(bytes.size(), 44u + 200000u);
        EXPECT_EQ(int16_t(bytes[44 + 2 * 1999] | bytes[45 + 2 * 1999] << 8), int16_t(0.999f * 32768));
    }
    {
        // A stream that takes no bytes: the writes stop taking values within
        // a few blocks, and the finish fails.
        std::FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        auto writer = std::make_unique<wav_writer>();
        ASSERT_EQ(wav_writer_open(writer.get(), full, 2, 16, 0, 44100, 0), 1);
        const std::vector<float> values(100000, 0.5f);
        uint32_t taken = 0;
        for (int i = 0; i < 100 && (taken = wav_writer_write(writer.get(), values.data(), 100000)) == 100000; ++i) {
        }
        EXPECT_LT(taken, 100000u);
        EXPECT_EQ(wav_writer_write(writer.get(), values.data(), 100000), 0u);
        EXPECT_EQ(wav_writer_finish(writer.get()), 0);
        std::fclose(full);
    }
    EXPECT_EQ(wav_writer_write(nullptr, nullptr, 4), 0u);
}

} // namespace
