// Files assembled around the units of a song ffmpeg made: the decoder's
// refusals of their track choices and tables, and a lossless track over the
// AAC core, whose lossless layer is not decoded: it converts to a 16-bit WAV
// file of the core's decode, and every level says it is the core alone.
#include "../mp4_reader/Mp4TestSupport.h"

#include "AACConvert.h"
#include "audio_decoder.h"
#include "mp4file.h"
#include "sls_core.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Named, and the support's names brought in only here: test sources share
// unity batches.
namespace hand_made_tracks {

using namespace mp4test;

// Object type 37 at 44100 Hz stereo: 24-bit words, AAC core present, main stream.
const bytes losslessConfig = {0xF8, 0xA8, 0x4F, 0x00};

struct Unit {
    bytes data;
    uint32_t duration = 0;
};

struct Song {
    bytes config;
    std::vector<Unit> units;
};

// Two seconds of stereo tones in AAC-LC at 44.1 kHz, read back unit by unit.
Song ffmpegSong(const scratch_dir& dir)
{
    const std::string path = dir.file("tones.m4a");
    if (!run("ffmpeg -nostdin -v error -y -f lavfi -i 'aevalsrc=0.3*sin(330*2*PI*t)|0.3*sin(440*2*PI*t):s=44100:d=2' "
             "-c:a aac -b:a 192k '" + path + "'"))
        return {};
    const bytes file = read_file(path);
    memory_reader reader(file);
    lib4pm::mp4file mp4;
    mp4.open(reader, true, 0x13);
    Song song;
    mp4.get_track_decoder_config(0, song.config);
    lib4pm::t_sample_iterator it;
    mp4.iterator_init(it, 0);
    for (uint32_t i = 0; i < mp4.get_track_info(0).sample_count; ++i) {
        lib4pm::t_sample_info info;
        mp4.iterator_get(it, info);
        song.units.push_back({bytes(file.begin() + long(info.file_offset), file.begin() + long(info.file_offset + info.size)),
                              info.duration});
        mp4.iterator_next(it);
    }
    return song;
}

struct TrackPlan {
    uint32_t id;
    uint8_t indication;
    bytes config;
    std::vector<uint32_t> sizes;
    uint32_t dependsOn = 0;
};

bytes trackBox(const TrackPlan& plan, const std::vector<Unit>& units, uint64_t offset)
{
    bytes durations;
    for (const Unit& unit : units) // one run per unit keeps every duration as ffmpeg wrote it
        put32(durations, 1), put32(durations, unit.duration);
    uint32_t total = 0;
    for (const Unit& unit : units)
        total += unit.duration;
    bytes sizes = u32s({0, uint32_t(plan.sizes.size())});
    for (uint32_t size : plan.sizes)
        put32(sizes, size);
    const bytes stbl = box("stbl", {stsd({audio_entry("mp4a", 2, 44100, esds(plan.config, 0, {}, plan.indication))}),
                                    fullbox("stts", 0, cat({u32s({uint32_t(units.size())}), durations})),
                                    stsc({1, uint32_t(plan.sizes.size()), 1}), fullbox("stsz", 0, sizes),
                                    table("stco", {uint32_t(offset)})});
    const bytes media = box("mdia", {mdhd(44100, total), box("minf", {stbl})});
    if (plan.dependsOn)
        return box("trak", {tkhd(plan.id), box("tref", {box("dpnd", u32s({plan.dependsOn}))}), media});
    return box("trak", {tkhd(plan.id), media});
}

// ftyp, moov, then one chunk per track in mdat: AAC tracks carry the song's
// units, lossless tracks a byte of zero per unit.
bytes assemble(const Song& song, const std::vector<TrackPlan>& plans)
{
    bytes payload;
    std::vector<uint64_t> starts;
    for (const TrackPlan& plan : plans) {
        starts.push_back(payload.size());
        for (size_t i = 0; i < plan.sizes.size(); ++i) {
            if (plan.indication == 0x40 && plan.config != losslessConfig)
                payload.insert(payload.end(), song.units[i].data.begin(), song.units[i].data.begin() + plan.sizes[i]);
            else
                payload.insert(payload.end(), plan.sizes[i], 0);
        }
    }
    const auto moovFor = [&](uint64_t base) {
        bytes tracks;
        for (size_t t = 0; t < plans.size(); ++t)
            tracks = cat({tracks, trackBox(plans[t], song.units, base + starts[t])});
        return box("moov", cat({mvhd(1000, 2000), tracks}));
    };
    const uint64_t base = ftyp().size() + moovFor(0).size() + 8;
    return cat({ftyp(), moovFor(base), box("mdat", payload)});
}

std::vector<uint32_t> unitSizes(const Song& song)
{
    std::vector<uint32_t> sizes;
    for (const Unit& unit : song.units)
        sizes.push_back(uint32_t(unit.data.size()));
    return sizes;
}

void writeFile(const std::string& path, const bytes& data)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// Open, the first chapter, every block: "" at the end, else the failure's text.
std::string decodeAll(const std::string& path, bool lossless, std::vector<float>* values = nullptr)
{
    char error[decoder_error_size] = {};
    mp4_decoder_handle handle = nullptr;
    uint32_t result = lossless ? mp4_decoder_open(&handle, path.c_str(), error)
                               : mp4_decoder_open_aac(&handle, path.c_str(), error);
    if (result == decoder_ok)
        result = mp4_decoder_select_chapter(handle, 0, error);
    decoded_block block;
    while (result == decoder_ok) {
        result = mp4_decoder_decode(handle, &block, error);
        if (result == decoder_ok && values)
            values->insert(values->end(), block.samples, block.samples + block.sample_count);
    }
    mp4_decoder_close(handle);
    return result == decoder_end ? std::string() : std::string(error);
}

TEST(HandMadeTracks, refusedTrackChoicesAndTables)
{
    scratch_dir dir;
    const Song song = ffmpegSong(dir);
    ASSERT_GT(song.units.size(), 40u);
    const std::vector<uint32_t> sizes = unitSizes(song);
    std::vector<uint32_t> oneEmpty = sizes;
    oneEmpty[40] = 0;
    const std::vector<uint32_t> ones(sizes.size(), 1);
    const bytes mp3Config = {0x12, 0x10};
    struct Row {
        const char* name;
        std::vector<TrackPlan> plans;
        const char* failure;
    };
    const Row rows[] = {
        {"the song as it is", {{1, 0x40, song.config, sizes}}, ""},
        {"MP3 in MP4 as the only audio track", {{1, 0x6B, mp3Config, sizes}}, "Unsupported MPEG audio format"},
        {"two lossless tracks", {{1, 0x40, song.config, sizes}, {2, 0x40, losslessConfig, ones, 1}, {3, 0x40, losslessConfig, ones, 1}},
         "MP4 error"},
        {"a sample of size 0", {{1, 0x40, song.config, oneEmpty}}, "MP4 error"},
    };
    for (const Row& row : rows) {
        const std::string path = dir.file("hand-made.m4a");
        writeFile(path, assemble(song, row.plans));
        EXPECT_EQ(decodeAll(path, true), row.failure) << row.name;
    }

    // A movie without length: its one chapter ends where it starts.
    writeFile(dir.file("empty.m4a"), movie(trak(1, 44100, 0, cat({stsd({audio_entry("mp4a", 2, 44100, esds({0x12, 0x10}))}),
                                                                  stts({}), stsz(0, {}), stsc({}), table("stco", {})})),
                                           box("mdat", bytes(16, 0))));
    const std::string emptyMovie = dir.file("empty.m4a");
    bytes zeroLength = read_file(emptyMovie);
    // mvhd's duration is its fifth word.
    const auto mvhdAt = std::search(zeroLength.begin(), zeroLength.end(), std::begin("mvhd"), std::end("mvhd") - 1);
    ASSERT_NE(mvhdAt, zeroLength.end());
    std::fill(mvhdAt + 20, mvhdAt + 24, 0);
    writeFile(emptyMovie, zeroLength);
    char error[decoder_error_size] = {};
    mp4_decoder_handle handle = nullptr;
    ASSERT_EQ(mp4_decoder_open(&handle, emptyMovie.c_str(), error), decoder_ok) << error;
    EXPECT_EQ(mp4_decoder_select_chapter(handle, 0, error), decoder_failed);
    EXPECT_STREQ(error, "MP4 error");
    mp4_decoder_close(handle);
}

TEST(HandMadeTracks, aLosslessTrackDecodesAsItsCoreInTheCoresDepthAndSaysSo)
{
    scratch_dir dir;
    const Song song = ffmpegSong(dir);
    ASSERT_GT(song.units.size(), 40u);
    const std::string path = dir.file("lossless.m4a");
    writeFile(path, assemble(song, {{1, 0x40, song.config, unitSizes(song)},
                                    {2, 0x40, losslessConfig, std::vector<uint32_t>(song.units.size(), 1), 1}}));

    // Frame by frame: the core layer's PCM at 16 bits, the enhancement not
    // counted as read, and the frame marked as the core alone.
    sls_core* core = sls_core_open();
    ASSERT_TRUE(core);
    const uint8_t* configs[1] = {losslessConfig.data()};
    const uint32_t configSizes[1] = {uint32_t(losslessConfig.size())};
    uint64_t rate = 0;
    uint8_t channels = 0;
    uint8_t bits = 0;
    ASSERT_GE(sls_core_init(core, song.config.data(), uint32_t(song.config.size()), configs, configSizes, 1, &rate,
                            &channels, &bits),
              0);
    EXPECT_EQ(bits, 16);
    EXPECT_TRUE(sls_core_returns_core_layer(core));
    const uint8_t enhancement[1] = {0};
    const uint8_t* units[1] = {enhancement};
    const uint32_t unitSizes1[1] = {1};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        sls_frame_info info;
        sls_core_decode(core, &info, song.units[i].data.data(), uint32_t(song.units[i].data.size()), units, unitSizes1);
        EXPECT_EQ(info.error, 0);
        EXPECT_EQ(info.core_layer_only, 1);
        EXPECT_EQ(info.extension_bytes_consumed, 0u);
        EXPECT_EQ(info.bits_per_sample, 16);
        EXPECT_GT(info.core_bytes_consumed, 0u);
    }
    sls_core_close(core);

    // The song: the lossless open says the core alone, the AAC open not.
    char error[decoder_error_size] = {};
    for (const bool lossless : {true, false}) {
        SCOPED_TRACE(lossless);
        mp4_decoder_handle handle = nullptr;
        ASSERT_EQ(lossless ? mp4_decoder_open(&handle, path.c_str(), error)
                           : mp4_decoder_open_aac(&handle, path.c_str(), error),
                  decoder_ok)
            << error;
        uint32_t coreOnly = 2;
        uint32_t depth = 0;
        EXPECT_EQ(mp4_decoder_get_core_layer_only(handle, &coreOnly, error), decoder_ok);
        EXPECT_EQ(mp4_decoder_get_bits_per_sample(handle, &depth, error), decoder_ok);
        EXPECT_EQ(coreOnly, lossless ? 1u : 0u);
        EXPECT_EQ(depth, 16u);
        mp4_decoder_close(handle);
    }

    // The core alone, as the AAC-only open decodes it.
    std::vector<float> decoded;
    ASSERT_EQ(decodeAll(path, false, &decoded), "");
    ASSERT_GT(decoded.size(), 44100u);

    const std::string wav = dir.file("lossless.wav");
    ASSERT_EQ(AACConvert::convertAAC(QString::fromStdString(path), QString::fromStdString(wav)), 0);
    const bytes written = read_file(wav);
    ASSERT_EQ(written.size(), 44 + decoded.size() * 2);
    EXPECT_EQ(written[22], 2);  // channels
    EXPECT_EQ(written[34], 16); // bits per sample: the core's, not the lossless 24
    size_t differing = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        const double scaled = std::nearbyint(double(decoded[i]) * 32768.0);
        const auto expected = int32_t(std::clamp(scaled, -32768.0, 32767.0));
        const uint8_t* at = written.data() + 44 + 2 * i;
        const int32_t got = int16_t(uint16_t(at[0] | at[1] << 8));
        differing += got != expected;
    }
    EXPECT_EQ(differing, 0u);

    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {QStringLiteral("-b"), QString::fromStdString(wav)});
    ASSERT_TRUE(soxi.waitForFinished(300000));
    EXPECT_EQ(QString::fromLatin1(soxi.readAllStandardOutput()).trimmed(), QStringLiteral("16"));
}

} // namespace hand_made_tracks
