// The bit reader, rate and channel tables, channel maps, stream headers and
// the fixed-point helpers, against the rows their behaviour is defined by.
#include "aac_stream_config.h"
#include "codec_common.h"
#include "int_math.h"
#include "sls_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(CodecPrimitives, bitReaderReadsShortBuffersAndPastTheirEnd)
{
    const uint8_t bytes[3] = {0xAB, 0xCD, 0xEF};
    bit_reader reader;
    bit_reader_init(&reader, bytes, 3);
    EXPECT_EQ(bit_reader_read(&reader, 0), 0u);
    EXPECT_EQ(bit_reader_processed(&reader), 0);
    EXPECT_EQ(bit_reader_peek(&reader, 12), 0xABCu);
    EXPECT_EQ(bit_reader_read(&reader, 4), 0xAu);
    EXPECT_EQ(bit_reader_read(&reader, 20), 0xBCDEFu);
    EXPECT_EQ(bit_reader_remaining(&reader), 0u);
    EXPECT_EQ(bit_reader_read(&reader, 32), 0u);
    EXPECT_EQ(bit_reader_read(&reader, 32), 0u);

    const uint8_t longer[10] = {0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    bit_reader_init(&reader, longer, 10);
    EXPECT_EQ(bit_reader_read_bit(&reader), 1u);
    EXPECT_EQ(bit_reader_byte_align(&reader), 7u);
    EXPECT_EQ(bit_reader_byte_align(&reader), 0u);
    EXPECT_EQ(bit_reader_read(&reader, 32), 0x01020304u);
    EXPECT_EQ(bit_reader_read(&reader, 32), 0x05060708u);
    EXPECT_EQ(bit_reader_processed(&reader), 72);
    bit_reader_seek(&reader, 36);
    EXPECT_EQ(bit_reader_read(&reader, 8), 0x40u);
    EXPECT_EQ(bit_reader_processed(&reader), 44);
}

TEST(CodecPrimitives, ratesConfigurationsAndAllocation)
{
    EXPECT_EQ(index_of_sample_rate(44100), 4u);
    EXPECT_EQ(index_of_sample_rate(46008), 4u);
    EXPECT_EQ(index_of_sample_rate(9391), 10u);
    EXPECT_EQ(index_of_sample_rate(100000), 0u);
    EXPECT_EQ(index_of_sample_rate(8000), 11u);
    EXPECT_EQ(sample_rate_of_index(12), 0u);
    EXPECT_EQ(sample_rate_of_index(7), 22050u);
    EXPECT_EQ(config_of_channels(7), 0u);
    EXPECT_EQ(config_of_channels(8), 7u);
    EXPECT_EQ(channels_of_config(7), 8u);
    EXPECT_EQ(channels_of_config(9), 0u);
    for (size_t size : {size_t(0), size_t(1), size_t(17), size_t(4096)}) {
        void* p = codec_alloc(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        std::memset(p, 0x5A, size);
        codec_free(p);
    }
    codec_free(nullptr);
}

TEST(CodecPrimitives, channelMapsPlaceChannelsInWaveOrder)
{
    struct row {
        uint32_t config, channels;
        bool upmix;
        std::vector<uint8_t> placement;
        uint32_t mask;
    };
    const row rows[] = {
        {1, 1, false, {0}, 0x4},
        {1, 1, true, {0}, 0x3},
        {2, 2, false, {0, 1}, 0x3},
        {3, 3, false, {2, 0, 1}, 0x7},
        {4, 4, false, {2, 0, 1, 3}, 0x107},
        {5, 5, false, {2, 0, 1, 3, 4}, 0x37},
        {6, 6, false, {2, 0, 1, 4, 5, 3}, 0x3F},
        {7, 8, false, {2, 0, 1, 6, 7, 4, 5, 3}, 0x63F},
        {6, 5, false, {2, 0, 1, 3, 4}, 0x37},   // falls back to the frame's own configuration
        {2, 3, false, {2, 0, 1}, 0x7},
        {0, 7, false, {0, 1, 2, 3, 4, 5, 6}, 0}, // no configuration of 7 channels
    };
    for (const row& r : rows) {
        uint8_t placement[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        EXPECT_EQ(config_channel_map(r.config, r.channels, placement, r.upmix), r.mask) << r.config << "/" << r.channels;
        EXPECT_EQ(std::vector<uint8_t>(placement, placement + r.channels), r.placement) << r.config << "/" << r.channels;
    }
    const uint32_t bits[8] = {speaker_front_center, speaker_front_left, speaker_front_right, speaker_low_frequency};
    uint8_t placement[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(pce_channel_map(bits, placement, false), 0xFu);
    EXPECT_EQ(std::vector<uint8_t>(placement, placement + 5), (std::vector<uint8_t>{2, 0, 1, 3, 4}));
    const uint32_t mono[8] = {speaker_front_center};
    EXPECT_EQ(pce_channel_map(mono, placement, true), 0x3u);
}

TEST(CodecPrimitives, audioSpecificConfigRows)
{
    struct row {
        std::vector<uint8_t> bytes;
        bool ok;
        uint8_t objectType;
        uint64_t rate;
        uint8_t channelConfig;
    };
    const row rows[] = {
        {{0x13, 0x88}, true, 2, 44100, 2},              // LC 22050 mono: implicit SBR doubles, mono upmixes
        {{0x12, 0x10}, true, 2, 44100, 2},              // LC 44100 stereo: downsampled SBR
        {{0x12, 0x10, 0x56, 0xE5, 0x00}, true, 2, 44100, 2}, // 0x2B7 with SBR present 0 keeps the rate
        {{0x2B, 0x8A, 0x08, 0x00}, true, 2, 44100, 2},  // explicit SBR, 22050 core to 44100
        {{0x19, 0x90}, false, 0, 0, 0},                 // object type 3
        {{0x12, 0x14}, false, 0, 0, 0},                 // frame-length flag 1
        {{0x12, 0x40}, false, 0, 0, 0},                 // channel configuration 8
        {{0x17, 0x80, 0x56, 0x22, 0x10}, true, 2, 44100, 2}, // index 15, 44100 Hz explicit
        {{0x12}, false, 0, 0, 0},                       // cut short
    };
    for (const row& r : rows) {
        audio_specific_config config;
        const int result = audio_specific_config_parse(r.bytes.data(), uint32_t(r.bytes.size()), &config);
        EXPECT_EQ(result >= 0, r.ok) << int(r.bytes[0]) << " " << int(r.bytes[1]);
        if (result < 0 || !r.ok)
            continue;
        EXPECT_EQ(config.object_type, r.objectType);
        EXPECT_EQ(config.sample_rate, r.rate);
        EXPECT_EQ(config.channel_config, r.channelConfig);
    }
    const uint8_t sls[] = {0xF8, 0xA8, 0x4F, 0x00}; // object type 37 through the escape
    EXPECT_TRUE(is_lossless_config(sls, sizeof sls));
    EXPECT_TRUE(is_lossless_config(nullptr, 0));
    const uint8_t lc[] = {0x12, 0x10};
    EXPECT_FALSE(is_lossless_config(lc, 2));
}

TEST(CodecPrimitives, adtsAndAdifHeaders)
{
    // LC, 44100 Hz, stereo, 371-byte frame, no CRC.
    const uint8_t adts[7] = {0xFF, 0xF1, 0x50, 0x80, 0x2E, 0x7F, 0xFC};
    adts_header header;
    ASSERT_EQ(adts_header_parse(adts, 7, &header), 0);
    EXPECT_EQ(header.profile, 1);
    EXPECT_EQ(header.sampling_index, 4);
    EXPECT_EQ(header.channel_config, 2);
    EXPECT_EQ(header.frame_length, 371);
    EXPECT_EQ(header.header_bytes, 7);
    uint8_t bad[7];
    std::memcpy(bad, adts, 7);
    bad[2] = 0x70; // index 12
    EXPECT_EQ(adts_header_parse(bad, 7, &header), -1);
    EXPECT_EQ(adts_header_parse(adts, 6, &header), -1);
    adif_header adif;
    const uint8_t notAdif[] = {'A', 'D', 'I', 'X', 0, 0};
    EXPECT_EQ(adif_header_parse(notAdif, sizeof notAdif, &adif), -1);
}

TEST(CodecPrimitives, fixedPointTellingRows)
{
    EXPECT_EQ(sine_q30_32k(0), 0);
    EXPECT_EQ(sine_q30_32k(8), 1647099);
    EXPECT_EQ(sine_q30_32k(16), 3294193);
    EXPECT_EQ(sine_q30_32k(4), 823550);
    EXPECT_EQ(int_half_tangent(8), 823550);
    EXPECT_EQ(int_half_tangent(16), 1647101);
    EXPECT_EQ(cubic_interp8(-1647099, 0, 1647099, 3294193, 4), 823550);
    EXPECT_EQ(cubic_interp8(1, 2, 3, 4, 0), 0);
    EXPECT_EQ(pow43_q12(1, 0), 4096);
    EXPECT_EQ(pow43_q12(8, 0), 65536);
    EXPECT_EQ(pow43_q12(1024, 0), 42275935);
    EXPECT_EQ(pow43_q12(27, 0), 331776);
    EXPECT_EQ(pow43_q12(8200, 0), 16 * pow43_q12(1025, 0));
    EXPECT_EQ(pow43_scaled(1, 0), 4096 << 12);
    EXPECT_EQ(pow43_scaled(1, -52), 4096 >> 1);
    EXPECT_EQ(pow43_offset_scaled(0, -48), 2047);
    EXPECT_EQ(pow43_offset_scaled(1, -48), 7630);
    EXPECT_EQ(pow43_offset_scaled(2, -48), 14603);
    EXPECT_EQ(pow43_offset_scaled(47, -48), 706485);
    EXPECT_EQ(int_dequant(1, 1), int32_t((int64_t(4096) * 1276901417 >> 29) + 1) >> 1 << 12);
}

TEST(CodecPrimitives, msLiftingRoundTripsExactly)
{
    std::mt19937 random(76);
    std::uniform_int_distribution<int32_t> values(-(1 << 24), 1 << 24);
    for (int i = 0; i < 100000; ++i) {
        const int32_t x0 = values(random);
        const int32_t y0 = values(random);
        int32_t x = x0;
        int32_t y = y0;
        ms_lifting_forward(x, y);
        ms_lifting_inverse(x, y);
        ASSERT_EQ(x, x0);
        ASSERT_EQ(y, y0);
    }
    int32_t x = 1000000;
    int32_t y = 0;
    ms_lifting_forward(x, y); // a rotation by π/4
    EXPECT_NEAR(x, 707107, 2);
    EXPECT_NEAR(y, 707107, 2);
}

TEST(CodecPrimitives, losslessConfigurationCodes)
{
    // Object type 37 at 44100 Hz stereo: word length 24, core present, main stream.
    const uint8_t slsWithCore[] = {0xF8, 0xA8, 0x4F, 0x00};
    const uint8_t slsNotMain[] = {0xF8, 0xA8, 0x4E, 0x00};
    const uint8_t sls96k1[] = {0xF8, 0xA0, 0x4F, 0x10}; // 96000 Hz, frameLength 1
    const uint8_t core44[] = {0x12, 0x10};
    const uint8_t* one[1] = {slsWithCore};
    const uint32_t size4[1] = {4};
    audio_specific_config sls;
    audio_specific_config core;
    EXPECT_EQ(sls_config_check(core44, 2, one, size4, 1, &sls, &core), 0);
    EXPECT_EQ(sls.pcm_word_length, 24);
    EXPECT_EQ(sls_config_check(core44, 2, nullptr, size4, 1, &sls, &core), -1);
    EXPECT_EQ(sls_config_check(core44, 2, one, size4, 0, &sls, &core), -2);
    const uint8_t* notMain[1] = {slsNotMain};
    EXPECT_EQ(sls_config_check(core44, 2, notMain, size4, 1, &sls, &core), -3);
    EXPECT_EQ(sls_config_check(nullptr, 0, one, size4, 1, &sls, &core), -4);
    const uint8_t* fast[1] = {sls96k1};
    EXPECT_EQ(sls_config_check(core44, 2, fast, size4, 1, &sls, &core), -5);

    sls_core* decoder = sls_core_open();
    uint64_t rate = 0;
    uint8_t channels = 0;
    uint8_t bits = 0;
    EXPECT_EQ(sls_core_init(decoder, core44, 2, one, size4, 1, &rate, &channels, &bits), 0);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(channels, 2);
    // The depth it delivers: the core layer's, as the lossless layer is not
    // decoded; and it says so.
    EXPECT_EQ(bits, 16);
    EXPECT_TRUE(sls_core_returns_core_layer(decoder));
    const uint8_t thirtyTwo[] = {0xF8, 0xA8, 0x53, 0x00};
    const uint8_t* wide[1] = {thirtyTwo};
    EXPECT_LT(sls_core_init(decoder, core44, 2, wide, size4, 1, &rate, &channels, &bits), 0);
    sls_core_close(decoder);
}

} // namespace
