// Songs made by ffmpeg decode as ffmpeg decodes them; the MP4 decoder's
// timing on a scripted core; concealment of corrupt units; the conversion.
#include "AACConvert.h"
#include "aac_core.h"
#include "aac_stream_config.h"
#include "audio_decoder.h"
#include "mp4_decoder_impl.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                         QStringLiteral("error"), QStringLiteral("-y")}
                                                + arguments);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Two seconds of tones, one frequency per channel.
bool makeSong(const QString& path, int channels, int rate, const QStringList& extra = {})
{
    QString expression;
    for (int c = 0; c < channels; ++c)
        expression += (c ? QStringLiteral("|") : QString()) + QStringLiteral("0.3*sin(%1*2*PI*t)").arg(330 + 110 * c);
    return run(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("aevalsrc=%1:s=%2:d=2").arg(expression).arg(rate),
                           QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                           QStringLiteral("192k")}
               + extra + QStringList{path});
}

std::vector<float> ffmpegDecode(const QString& path)
{
    const QString raw = path + QStringLiteral(".f32");
    if (!run({QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("f32le"), raw}))
        return {};
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> values(size_t(bytes.size()) / 4);
    std::memcpy(values.data(), bytes.constData(), values.size() * 4);
    return values;
}

// The best alignment of ours against the reference (in frames), then the
// ratio of the reference's energy to the difference's, in dB.
double matchDb(const std::vector<float>& ours, const std::vector<float>& reference, int channels)
{
    const long frames = long(std::min(ours.size(), reference.size()) / size_t(channels));
    double best = -1e9;
    for (long lag = -2200; lag <= 2200; ++lag) {
        double signal = 0, noise = 0;
        for (long i = 4096; i < frames - 4096; i += 3) {
            const long j = i + lag;
            if (j < 0 || j >= long(ours.size() / size_t(channels)))
                continue;
            for (int c = 0; c < channels; ++c) {
                const double r = reference[size_t(i * channels + c)];
                const double d = ours[size_t(j * channels + c)] - r;
                signal += r * r;
                noise += d * d;
            }
        }
        if (signal > 0)
            best = std::max(best, 10 * std::log10(signal / std::max(noise, 1e-20)));
    }
    return best;
}

// One figure soxi reads from WAV bytes given on its standard input.
QString soxi(const char* option, const QByteArray& wav)
{
    QProcess process;
    process.start(QStringLiteral("soxi"), {QString::fromLatin1(option), QStringLiteral("-")});
    process.write(wav);
    process.closeWriteChannel();
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

std::vector<uint8_t> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class Decode : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(Decode, m4aSongsMatchFfmpegAfterThePriming)
{
    for (int channels : {1, 2, 6}) {
        const QString song = path("song.m4a");
        ASSERT_TRUE(makeSong(song, channels, 44100));
        const std::vector<float> reference = ffmpegDecode(song);
        ASSERT_FALSE(reference.empty());
        char error[64];
        mp4_decoder_handle handle = nullptr;
        ASSERT_EQ(mp4_decoder_open(&handle, QFile::encodeName(song).constData(), error), decoder_ok) << error;
        ASSERT_EQ(mp4_decoder_select_chapter(handle, 0, error), decoder_ok) << error;
        uint32_t bits = 0;
        EXPECT_EQ(mp4_decoder_get_bits_per_sample(handle, &bits, error), decoder_ok);
        EXPECT_EQ(bits, 16u);
        double seconds = 0;
        EXPECT_EQ(mp4_decoder_get_chapter_length(handle, 0, &seconds, error), decoder_ok);
        std::vector<float> ours;
        decoded_block block;
        uint32_t outChannels = 0;
        uint32_t result;
        while ((result = mp4_decoder_decode(handle, &block, error)) == decoder_ok) {
            EXPECT_EQ(block.sample_rate, 44100u);
            outChannels = block.channels;
            ours.insert(ours.end(), block.samples, block.samples + block.sample_count);
        }
        EXPECT_EQ(result, decoder_end) << error;
        mp4_decoder_close(handle);
        // ffmpeg's configurations signal "no SBR", which also rules out the
        // mono upmix.
        const int expectedChannels = channels;
        ASSERT_EQ(int(outChannels), expectedChannels);
        EXPECT_EQ(ours.size(), size_t(std::floor(seconds * 44100 + 0.5)) * size_t(expectedChannels));
        EXPECT_GT(matchDb(ours, reference, channels), 40.0) << channels << " channels";
    }
}

TEST_F(Decode, adtsStreamsMatchFfmpeg)
{
    for (int channels : {1, 2, 6}) {
        const QString song = path("song.aac");
        ASSERT_TRUE(makeSong(song, channels, 48000, {QStringLiteral("-f"), QStringLiteral("adts")}));
        const std::vector<float> reference = ffmpegDecode(song);
        const std::vector<uint8_t> stream = readAll(song);
        ASSERT_FALSE(stream.empty());
        aac_core* core = aac_core_open();
        uint64_t rate = 0;
        uint8_t outChannels = 0;
        ASSERT_EQ(aac_core_init_stream(core, stream.data(), uint32_t(stream.size()), &rate, &outChannels), 0);
        EXPECT_EQ(rate, 48000u);
        EXPECT_EQ(outChannels, channels == 1 ? 2 : channels);
        std::vector<float> ours;
        size_t at = 0;
        int frame = 0;
        while (at < stream.size()) {
            aac_frame_info info;
            const float* pcm = aac_core_decode(core, &info, stream.data() + at, stream.size() - at);
            ASSERT_NE(pcm, nullptr) << "frame " << frame;
            ASSERT_GT(info.bytes_consumed, 0u);
            if (frame == 0) {
                EXPECT_EQ(info.samples, 0u);
            }
            if (channels == 6) {
                EXPECT_EQ(info.speaker_mask, 0x3Fu);
            }
            for (uint64_t i = 0; i < info.samples; i += info.channels)
                for (int c = 0; c < channels; ++c)
                    ours.push_back(pcm[i + uint64_t(c)]);
            at += info.bytes_consumed;
            ++frame;
        }
        aac_core_close(core);
        EXPECT_GT(matchDb(ours, reference, channels), 40.0) << channels << " channels";
    }
}

TEST_F(Decode, lowRateMonoReportsTheDoubledRateAndTwoChannels)
{
    const uint8_t config[2] = {0x13, 0x88}; // LC, 22050 Hz, mono
    aac_core* core = aac_core_open();
    uint64_t rate = 0;
    uint8_t channels = 0;
    ASSERT_EQ(aac_core_init_config(core, config, 2, &rate, &channels), 0);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(channels, 2);
    aac_core_close(core);

    // ffmpeg's own configurations say "no SBR"; a bare one leaves it implicit.
    const QString song = path("low.aac");
    ASSERT_TRUE(makeSong(song, 1, 22050, {QStringLiteral("-f"), QStringLiteral("adts")}));
    const std::vector<uint8_t> stream = readAll(song);
    char error[64];
    audio_decoder_handle raw = nullptr;
    ASSERT_EQ(aac_decoder_create(&raw, 0x40, config, 2, error), decoder_ok) << error;
    size_t at = 0;
    int blocks = 0;
    while (at + 7 <= stream.size()) {
        adts_header header;
        ASSERT_EQ(adts_header_parse(stream.data() + at, uint32_t(stream.size() - at), &header), 0);
        decoded_block block;
        ASSERT_EQ(aac_decoder_decode(raw, stream.data() + at + header.header_bytes,
                                     uint32_t(header.frame_length - header.header_bytes), &block, error),
                  decoder_ok)
            << error;
        EXPECT_EQ(block.sample_rate, 44100u);
        EXPECT_EQ(block.channels, 2u);
        if (blocks++ == 0) {
            EXPECT_EQ(block.sample_count, 0u);
        } else {
            EXPECT_GT(block.sample_count, 0u);
            EXPECT_LE(block.sample_count, 4096u);
        }
        at += header.frame_length;
    }
    EXPECT_GT(blocks, 10);
    aac_decoder_destroy(raw);
}

TEST_F(Decode, corruptUnitsFadeOutAtTheConcealmentGains)
{
    const QString song = path("song.aac");
    ASSERT_TRUE(makeSong(song, 2, 44100, {QStringLiteral("-f"), QStringLiteral("adts")}));
    std::vector<uint8_t> stream = readAll(song);
    aac_core* core = aac_core_open();
    uint64_t rate = 0;
    uint8_t channels = 0;
    ASSERT_EQ(aac_core_init_stream(core, stream.data(), uint32_t(stream.size()), &rate, &channels), 0);
    size_t at = 0;
    double lastGoodRms = 0;
    std::vector<double> ratios;
    for (int frame = 0; frame < 30 && at < stream.size(); ++frame) {
        adts_header header;
        ASSERT_EQ(adts_header_parse(stream.data() + at, uint32_t(stream.size() - at), &header), 0);
        if (frame >= 20 && frame < 27)
            stream[at + header.header_bytes] = 0xE0; // the block ends before any channel
        aac_frame_info info;
        const float* pcm = aac_core_decode(core, &info, stream.data() + at, stream.size() - at);
        ASSERT_NE(pcm, nullptr);
        double sum = 0;
        for (uint64_t i = 0; i < info.samples; ++i)
            sum += double(pcm[i]) * pcm[i];
        const double rms = info.samples ? std::sqrt(sum / double(info.samples)) : 0;
        if (frame == 19)
            lastGoodRms = rms;
        if (frame >= 20 && frame < 27) {
            EXPECT_EQ(info.error, aac_frame_concealed);
            EXPECT_EQ(info.samples, 2048u);
            ratios.push_back(rms / lastGoodRms);
        }
        at += info.bytes_consumed;
    }
    aac_core_close(core);
    const double expected[7] = {1.0, 0.70710677, 0.5, 0.35355335, 0.25, 0.17677668, 0.0};
    ASSERT_EQ(ratios.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(ratios[i], expected[i], 1e-4) << "corrupt unit " << i;

    // A first unit that fails is reported, not concealed.
    aac_core* fresh = aac_core_open();
    const uint8_t config[2] = {0x12, 0x10};
    ASSERT_EQ(aac_core_init_config(fresh, config, 2, &rate, &channels), 0);
    const uint8_t endOnly[4] = {0xE0, 0, 0, 0};
    aac_frame_info info;
    EXPECT_EQ(aac_core_decode(fresh, &info, endOnly, 4), nullptr);
    EXPECT_EQ(info.error, aac_frame_failed);
    aac_core_close(fresh);
}

// A core that answers every unit with 1024 stereo frames holding the unit's
// number, or fewer frames when told to.
class ScriptedDecoder : public audio_decoder
{
public:
    uint32_t* units;
    uint32_t shortBy = 0;
    uint32_t rate = 44100;
    std::vector<float> values;
    explicit ScriptedDecoder(uint32_t* counter) : units(counter) {}
    bool decode(const uint8_t* d, uint32_t s, decoded_block& b) override { return decode_ext(d, s, nullptr, nullptr, 0, b); }
    bool decode_ext(const uint8_t*, uint32_t, const uint8_t* const*, const uint32_t*, uint32_t, decoded_block& b) override
    {
        const uint32_t frames = 1024 - shortBy;
        values.assign(size_t(frames) * 2, float(*units));
        ++*units;
        b.samples = values.data();
        b.sample_count = frames * 2;
        b.channels = 2;
        b.sample_rate = rate;
        return true;
    }
    uint32_t get_preroll() override { return 32; }
    void reset() override { *units = 1000; }
};

TEST_F(Decode, exactTimingOnAScriptedCore)
{
    const QString song = path("song.m4a");
    ASSERT_TRUE(makeSong(song, 2, 44100));
    uint32_t units = 0;
    ScriptedDecoder* scripted = nullptr;
    mp4_decoder_impl decoder([&](uint32_t codec, const uint8_t*, uint32_t, const uint8_t* const*, const uint32_t*,
                                 uint32_t, audio_decoder_params& params) -> audio_decoder* {
        if (codec != 0x40)
            throw exception_mpeg_unsupported_format();
        params = {2, 44100, 16};
        scripted = new ScriptedDecoder(&units);
        return scripted;
    });
    decoder.open_bytes(QFile::encodeName(song).toStdString(), true);
    decoded_block block;
    EXPECT_FALSE(decoder.decode(block)); // no chapter selected yet
    decoder.select_chapter(0);
    const double length = decoder.get_chapter_length(0);
    uint64_t frames = 0;
    bool first = true;
    while (decoder.decode(block)) {
        if (first) {
            EXPECT_EQ(block.samples[0], 1000.0f); // sample 0, nothing to drop
            first = false;
        }
        frames += block.sample_count / 2;
    }
    EXPECT_EQ(frames, uint64_t(std::floor(length * 44100 + 0.5)));

    // A second in: 32 units of pre-roll dropped, the first block cut.
    decoder.seek(1.0);
    ASSERT_TRUE(decoder.decode(block));
    const double target = 1.0 * 44100;
    const uint64_t firstUnit = uint64_t(target) / 1024;
    EXPECT_EQ(block.samples[0], float(1000 + 32));
    EXPECT_EQ(block.sample_count / 2, 1024 - uint32_t(target - double(firstUnit * 1024) + 0.5) + 0);
    frames = block.sample_count / 2;
    while (decoder.decode(block))
        frames += block.sample_count / 2;
    EXPECT_EQ(frames, uint64_t(std::floor((length - 1.0) * 44100 + 0.5)));

    // Short blocks are padded with silence to the unit's duration.
    decoder.seek(0.5);
    scripted->shortBy = 24;
    ASSERT_TRUE(decoder.decode(block));
    ASSERT_TRUE(decoder.decode(block));
    EXPECT_EQ(block.sample_count, 2048u);
    EXPECT_EQ(block.samples[2047], 0.0f);
    EXPECT_NE(block.samples[0], 0.0f);

    // Seeking at the end: the next decode reports the end.
    decoder.seek(length);
    EXPECT_FALSE(decoder.decode(block));

    // A block at another rate fails, and the handle answers "Bug check"
    // until it is repositioned.
    decoder.seek(0);
    scripted->rate = 48000;
    EXPECT_THROW(decoder.decode(block), exception_samplerate_mismatch);
    EXPECT_THROW(decoder.decode(block), exception_bug_check);
    scripted->rate = 44100;
    decoder.seek(0);
    EXPECT_TRUE(decoder.decode(block));
}

TEST_F(Decode, interfaceFailuresCarryTheirTexts)
{
    char error[64];
    mp4_decoder_handle handle = reinterpret_cast<mp4_decoder_handle>(uintptr_t(0x1234));
    EXPECT_EQ(mp4_decoder_open(&handle, QFile::encodeName(path("missing.m4a")).constData(), error), decoder_failed);
    EXPECT_STREQ(error, "Could not open file");
    EXPECT_EQ(handle, reinterpret_cast<mp4_decoder_handle>(uintptr_t(0x1234)));

    const QString song = path("song.m4a");
    ASSERT_TRUE(makeSong(song, 2, 44100));
    ASSERT_EQ(mp4_decoder_open(&handle, QFile::encodeName(song).constData(), error), decoder_ok);
    decoded_block block;
    EXPECT_EQ(mp4_decoder_decode(handle, &block, error), decoder_end);
    EXPECT_EQ(mp4_decoder_select_chapter(handle, 1, error), decoder_failed);
    EXPECT_STREQ(error, "array access out of range");
    double seconds = 0;
    EXPECT_EQ(mp4_decoder_get_chapter_length(handle, 5, &seconds, error), decoder_failed);
    mp4_decoder_close(handle);
    mp4_decoder_close(nullptr);

    audio_decoder_handle raw = nullptr;
    const uint8_t shortConfig[1] = {0x12};
    EXPECT_EQ(aac_decoder_create(&raw, 0x40, shortConfig, 1, error), decoder_failed);
    EXPECT_STREQ(error, "MPEG decoder initialization error");
    EXPECT_EQ(aac_decoder_create(&raw, 0x6B, shortConfig, 1, error), decoder_failed);
    EXPECT_STREQ(error, "Unsupported MPEG audio format");
    const uint8_t config[2] = {0x12, 0x10};
    ASSERT_EQ(aac_decoder_create(&raw, 0x40, config, 2, error), decoder_ok);
    EXPECT_EQ(aac_decoder_get_preroll(raw), 32u);
    EXPECT_EQ(aac_decoder_reset(raw, error), decoder_ok);
    aac_decoder_destroy(raw);
    EXPECT_EQ(aac_decoder_get_preroll(nullptr), 0xFFFFFFFFu);
}

TEST_F(Decode, convertWritesTheSongAsWav)
{
    const QString song = path("song.m4a");
    ASSERT_TRUE(makeSong(song, 2, 44100));
    const QString wav = path("song.wav");
    ASSERT_EQ(AACConvert::convertAAC(song, wav), 0);
    const std::vector<uint8_t> bytes = readAll(wav);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    const uint32_t dataSize = bytes[40] | bytes[41] << 8 | bytes[42] << 16 | uint32_t(bytes[43]) << 24;
    EXPECT_EQ(dataSize, bytes.size() - 44);
    EXPECT_EQ(bytes[22], 2);
    EXPECT_EQ(bytes[34], 16);

    const QByteArray wavBytes(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    EXPECT_EQ(soxi("-c", wavBytes), QStringLiteral("2"));
    EXPECT_EQ(soxi("-r", wavBytes), QStringLiteral("44100"));
    EXPECT_EQ(soxi("-b", wavBytes), QStringLiteral("16"));
    EXPECT_EQ(soxi("-s", wavBytes).toULongLong(), (bytes.size() - 44) / 4);

    // "-" writes the same bytes to standard output, which stays open.
    const QString captured = path("stdout.wav");
    const int capture = ::open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(capture, 0);
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(capture, STDOUT_FILENO);
    const int result = AACConvert::convertAAC(song, QStringLiteral("-"));
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(capture);
    EXPECT_EQ(result, 0);
    const std::vector<uint8_t> piped = readAll(captured);
    EXPECT_EQ(piped, bytes);
    EXPECT_EQ(soxi("-s", QByteArray(reinterpret_cast<const char*>(piped.data()), qsizetype(piped.size()))).toULongLong(),
              (bytes.size() - 44) / 4);

    EXPECT_EQ(AACConvert::convertAAC(path("missing.m4a"), wav), 1);
    EXPECT_EQ(AACConvert::convertAAC(song, path("no/such/folder.wav")), 1);
    // A file that takes no bytes fails the conversion, though its writes go
    // out on the writer's thread.
    EXPECT_EQ(AACConvert::convertAAC(song, QStringLiteral("/dev/full")), 1);
}

} // namespace
