// The top-level scan, track headers and sample descriptions, on
// hand-assembled files.
#include "Mp4TestSupport.h"

#include <functional>

#include <gtest/gtest.h>

using namespace mp4test;
using namespace lib4pm;

namespace {

const bytes aac_config = {0x12, 0x10};

bytes audio_trak(const bytes& entry, const bytes& tables = {})
{
    return trak(1, 44100, 441000, cat({stsd({entry}), stts({{4, 1024}}), stsz(0, {10, 11, 12, 13}), tables}));
}

bytes amr_entry(uint32_t rate, bool with_damr = true)
{
    bytes p(6, 0);
    put16(p, 1);
    p.resize(p.size() + 16, 0);
    put32(p, rate << 16);
    put16(p, 0);
    if (with_damr)
        p = cat({p, box("damr", cat({text("ffmp"), bytes{0, 0x81, 0xFF, 0, 1}}))});
    return box("samr", p);
}

} // namespace

TEST(Structure, openFailuresAndBrands)
{
    const bytes moov = box("moov", {mvhd(1000, 1000)});
    const bytes mdat = box("mdat", bytes(8, 0));
    struct row {
        const char* name;
        bytes data;
        bool seekable;
        const char* error;
    } rows[] = {
        {"no moov", cat({ftyp(), mdat}), true, "moov box not found"},
        {"two moov", cat({ftyp(), moov, moov}), true, "duplicate moov box"},
        {"mdat first, streamed", cat({ftyp(), mdat, moov}), false, "attempting to stream a non-optimized file"},
        {"mdat first, seekable", cat({ftyp(), mdat, moov}), true, ""},
        {"moov first, streamed", cat({ftyp(), moov, mdat, moov}), false, ""},
        {"mvhd version 2", cat({box("moov", {fullbox("mvhd", 0x02000000, bytes(96, 0))})}), true, "unknown mvhd version"},
        {"stsd too short", movie(trak(1, 1000, 0, {box("stsd", bytes{0, 0})})), true, "invalid stsd atom"},
    };
    for (const auto& r : rows) {
        mp4file file;
        EXPECT_EQ(open_error(file, r.data, 0x13, r.seekable), r.error) << r.name;
    }

    mp4file sony, gpp;
    ASSERT_EQ(open_error(sony, cat({ftyp("MSNV"), moov})), "");
    ASSERT_EQ(open_error(gpp, cat({ftyp("3gp6"), moov})), "");
    EXPECT_TRUE(sony.is_sony_brand());
    EXPECT_EQ(sony.get_file_kind() & 0x18, 0x08u);
    EXPECT_EQ(gpp.get_file_kind() & 0x18, 0x10u);
    EXPECT_EQ(sony.get_moov_position(), 20u);
}

TEST(Structure, aacTrackAndPerTrackQueries)
{
    mp4file file;
    ASSERT_EQ(open_error(file, movie(audio_trak(audio_entry("mp4a", 2, 44100, esds(aac_config))))), "");
    ASSERT_EQ(file.get_track_count(), 1u);
    EXPECT_EQ(file.get_track_type(0), 2u);
    EXPECT_EQ(file.get_track_object_type(0), 0x40u);
    array_t<uint8_t> config;
    file.get_track_decoder_config(0, config);
    EXPECT_EQ(config, aac_config);
    const t_track_info info = file.get_track_info(0);
    EXPECT_EQ(info.sample_rate, 44100u);
    EXPECT_EQ(info.channels, 2u);
    EXPECT_EQ(info.sample_count, 4u);
    EXPECT_EQ(info.bitrate, uint32_t(46ull * 44100 * 8 / 441000));
    EXPECT_EQ(file.get_track_id(0), 1u);

    // Every per-track query refuses the index equal to the track count.
    const uint32_t n = file.get_track_count();
    uint32_t offset = 0;
    t_sample_iterator it;
    const std::function<void()> queries[] = {
        [&] { file.get_track_type(n); }, [&] { file.get_track_object_type(n); },
        [&] { file.get_track_decoder_config(n, config); }, [&] { file.get_track_id(n); },
        [&] { file.get_track_dependency(n); }, [&] { file.get_track_info(n); },
        [&] { file.get_track_stream_priority(n); }, [&] { file.get_track_encoder_delay(n); },
        [&] { file.find_sample_at_time(n, 0, offset); }, [&] { file.iterator_init(it, n); },
        [&] { file.get_sample_size(n, 0); }, [&] { file.get_sample_offset(n, 0); },
        [&] { file.get_sample_timestamp(n, 0); }, [&] { file.get_sample_duration(n, 0); },
        [&] { file.get_composition_offset(n, 0); }, [&] { file.find_sync_sample(n, 0, true); },
    };
    for (const auto& query : queries)
        EXPECT_THROW(query(), exception_out_of_range);
}

TEST(Structure, sampleDescriptionRows)
{
    const bytes btrt = box("btrt", u32s({0, 0, 0}));
    const bytes alac_config = fullbox("alac", 0, bytes(24, 1));
    const bytes avcc = box("avcC", bytes{1, 0x64, 0, 0x1F, 0xFF, 0xE1, 0, 2, 0x67, 0x42, 1, 0, 1, 0x68});
    struct row {
        const char* name;
        bytes trak;
        unsigned flags;
        const char* error;
        uint32_t type;
        size_t config_size;
    } rows[] = {
        {"btrt before esds: no configuration", audio_trak(audio_entry("mp4a", 2, 44100, cat({btrt, esds(aac_config)}))), 0x13, "", 2, 0},
        {"esds in an alac entry", audio_trak(audio_entry("alac", 2, 44100, esds(aac_config))), 0x13, "esds atom not expected here", 3, 0},
        {"alac in an mp4a entry", audio_trak(audio_entry("mp4a", 2, 44100, alac_config)), 0x13, "alac atom not expected here", 2, 0},
        {"alac configuration", audio_trak(audio_entry("alac", 2, 44100, alac_config)), 0x13, "", 3, 28},
        {"mp4a then avc1: the last entry wins", trak(1, 1000, 0, {stsd({audio_entry("mp4a", 2, 44100, esds(aac_config)), video_entry("avc1", 320, 240, avcc)})}), 0x33, "", 5, 7},
        {"avcC in mp4v", trak(1, 1000, 0, {stsd({video_entry("mp4v", 320, 240, avcc)})}), 0x33, "avcC not expected here", 4, 0},
        {"AMR", trak(1, 8000, 160, {stsd({amr_entry(44100)})}), 0x13, "", 7, 0},
        {"AMR rate 0", trak(1, 8000, 160, {stsd({amr_entry(0)})}), 0x13, "invalid time scale value", 7, 0},
        {"AMR without damr", trak(1, 8000, 160, {stsd({amr_entry(8000, false)})}), 0x13, "expected damr header", 7, 0},
        {"sawp", trak(1, 16000, 160, {stsd({box("sawp", bytes(28, 0))})}), 0x13, "", 8, 0},
        {"unknown entry", trak(1, 1000, 0, {stsd({box("text", bytes(28, 0))})}), 0x13, "", 1, 0},
        {"esds of 14496-1 with all optional fields",
         audio_trak(audio_entry("mp4a", 2, 44100, esds(aac_config, 0xE0 | 3, {0, 7, 4, 'a', 'b', 'c', 'd', 0, 9}))), 0x13, "", 2, 2},
    };
    for (const auto& r : rows) {
        mp4file file;
        EXPECT_EQ(open_error(file, movie(r.trak), r.flags), r.error) << r.name;
        if (file.get_track_count() != 1)
            continue;
        EXPECT_EQ(file.get_track_type(0), r.type) << r.name;
        array_t<uint8_t> config;
        file.get_track_decoder_config(0, config);
        EXPECT_EQ(config.size(), r.config_size) << r.name;
        if (r.type == 7 && !*r.error) {
            EXPECT_EQ(file.get_track_info(0).sample_rate, 8000u);
            EXPECT_EQ(file.get_track_info(0).channels, 1u);
        }
        if (std::string(r.name).starts_with("esds of")) {
            EXPECT_EQ(file.get_track_stream_priority(0), 3u);
        }
    }
}

TEST(Structure, headersAndTrackSelection)
{
    // mdhd: version 1 with a non-zero flags field is read with the 32-bit layout.
    const bytes mdhd_v1_flags = box("mdhd", u32s({0x01000001, 0, 0, 48000, 96000, 0}));
    const bytes odd_trak = box("trak", {tkhd(7), box("tref", {box("dpnd", u32s({3, 4}))}),
                                        box("mdia", {mdhd_v1_flags, box("minf", {box("stbl", {stts({{1, 1}})})})})});
    mp4file file;
    ASSERT_EQ(open_error(file, movie(odd_trak)), "");
    EXPECT_EQ(file.get_track_info(0).timescale, 48000u);
    EXPECT_EQ(file.get_track_info(0).duration, 96000u);
    EXPECT_EQ(file.get_track_id(0), 7u);
    EXPECT_EQ(file.get_track_dependency(0), 3u);

    // 0x11 reads a video track's headers but none of its sample tables.
    const bytes video = trak(2, 1000, 3000, cat({stsd({video_entry("avc1", 640, 480, {})}), stts({{3, 1000}}), stsz(5, {})}));
    mp4file audio_only, both;
    ASSERT_EQ(open_error(audio_only, movie(video), 0x11), "");
    ASSERT_EQ(open_error(both, movie(video), 0x31), "");
    EXPECT_EQ(audio_only.get_track_type(0), 5u);
    EXPECT_EQ(audio_only.get_track_info(0).sample_count, 0u);
    EXPECT_EQ(audio_only.get_track_info(0).width, 0u);
    EXPECT_EQ(both.get_track_info(0).sample_count, 3u);
    EXPECT_EQ(both.get_track_info(0).width, 640u);

    // reset empties everything and the object opens again.
    file.reset();
    EXPECT_EQ(file.get_track_count(), 0u);
    EXPECT_EQ(file.get_chapter_count(), 0u);
    EXPECT_EQ(open_error(file, movie(odd_trak)), "");
}

TEST(Structure, tableCountsMustFitTheirBox)
{
    // Counts far beyond the bytes the box holds fail before anything is
    // allocated for them.
    const bytes huge_stts = fullbox("stts", 0, u32s({0x7FFFFFFF, 1, 1}));
    const bytes huge_stsz = fullbox("stsz", 0, u32s({0, 0x40000000, 1}));
    const bytes huge_stco = fullbox("stco", 0, u32s({0x3FFFFFFF, 8}));
    for (const bytes& table : {huge_stts, huge_stsz, huge_stco}) {
        mp4file file;
        EXPECT_EQ(open_error(file, movie(trak(1, 1000, 0, {table}))), "attempting to read past end of atom");
    }
}
