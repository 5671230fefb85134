#include "PCWavConverter.h"

#include "AACConvert.h"

#include <QFile>

#include <mpg123.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr size_t kWavInputBlockBytes = 8192;
constexpr size_t kWavSamplesPerCall = 2304; // the most one Layer III frame gives
constexpr uint32_t kWavHeaderBytes = 44;
constexpr uint64_t kWavMaxDataBytes = 0xFFFFFFFFull - 36; // the most a RIFF size field describes

struct WavFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using WavFile = std::unique_ptr<std::FILE, WavFileCloser>;

struct WavDecoderDeleter
{
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using WavDecoder = std::unique_ptr<mpg123_handle, WavDecoderDeleter>;

WavFile openWavFile(const QString& path, const char* mode)
{
    return WavFile(std::fopen(QFile::encodeName(path).constData(), mode));
}

void putWavLittleEndian(unsigned char* at, uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index)
        at[index] = static_cast<unsigned char>(value >> (8 * index));
}

bool writeWavHeader(std::FILE* out, uint32_t channels, uint32_t rate)
{
    std::array<unsigned char, kWavHeaderBytes> header{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                                       'f', 'm', 't', ' '};
    putWavLittleEndian(&header[16], 16, 4);
    putWavLittleEndian(&header[20], 1, 2);
    putWavLittleEndian(&header[22], channels, 2);
    putWavLittleEndian(&header[24], rate, 4);
    putWavLittleEndian(&header[28], rate * channels * 2, 4);
    putWavLittleEndian(&header[32], channels * 2, 2);
    putWavLittleEndian(&header[34], 16, 2);
    header[36] = 'd';
    header[37] = 'a';
    header[38] = 't';
    header[39] = 'a';
    return std::fwrite(header.data(), 1, header.size(), out) == header.size();
}

bool patchWavSize(std::FILE* out, long offset, uint32_t value)
{
    unsigned char bytes[4];
    putWavLittleEndian(bytes, value, 4);
    return std::fseek(out, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, out) == 4;
}

// Reports a status the way the decoder words it; true when decoding may go on.
bool reportDecoderStatus(int code)
{
    const uint32_t status = PCWavConverter::statusFromDecoder(code);
    const PCWavConverter::StatusClass kind = PCWavConverter::statusClass(status);
    if (kind == PCWavConverter::StatusInfo)
        return true;
    std::fprintf(stderr, "%s\n", mpg123_plain_strerror(code));
    return kind == PCWavConverter::StatusWarning;
}

// The decoder instance: 16-bit signed output at the stream's own rate and
// channel count, fed by us block by block.
WavDecoder makeMp3Decoder()
{
    int error = MPG123_OK;
    WavDecoder decoder(mpg123_new(nullptr, &error));
    if (!decoder)
        return nullptr;
    mpg123_format_none(decoder.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t index = 0; index < rateCount; ++index)
        mpg123_format(decoder.get(), rates[index], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(decoder.get()) != MPG123_OK)
        return nullptr;
    return decoder;
}

// Feeds the source to the decoder an input block at a time and takes its
// output a call's worth at a time.
class Mp3FeedLoop
{
public:
    Mp3FeedLoop(std::FILE* source, mpg123_handle* decoder)
        : m_source(source)
        , m_decoder(decoder)
    {
    }

    // One decode call; the samples it gave are in samples()/produced().
    int step()
    {
        const unsigned char* input = nullptr;
        size_t inputBytes = 0;
        if (m_consumed >= m_filled && !m_inputEnded) {
            m_filled = std::fread(m_block.data(), 1, m_block.size(), m_source);
            m_consumed = 0;
            if (m_filled == 0)
                m_inputEnded = true;
            input = m_block.data();
            inputBytes = m_filled;
        }
        size_t bytes = 0;
        const int code = mpg123_decode(m_decoder, input, inputBytes,
                                       reinterpret_cast<unsigned char*>(m_samples.data()),
                                       m_samples.size() * sizeof(int16_t), &bytes);
        // The feed interface copies all it is given.
        m_consumed = m_filled;
        m_produced = bytes / sizeof(int16_t);
        if (code == MPG123_DONE || (m_inputEnded && (code == MPG123_NEED_MORE || m_produced == 0)))
            m_streamEnded = true;
        return code;
    }

    bool streamEnded() const { return m_streamEnded; }
    const int16_t* samples() const { return m_samples.data(); }
    size_t produced() const { return m_produced; }

private:
    std::FILE* m_source;
    mpg123_handle* m_decoder;
    std::array<unsigned char, kWavInputBlockBytes> m_block{};
    std::array<int16_t, kWavSamplesPerCall> m_samples{};
    size_t m_filled = 0;
    size_t m_consumed = 0;
    size_t m_produced = 0;
    bool m_inputEnded = false;
    bool m_streamEnded = false;
};

bool decodeMp3ToWav(std::FILE* source, std::FILE* out, mpg123_handle* decoder, double duration)
{
    Mp3FeedLoop feed(source, decoder);
    bool formatKnown = false;
    while (!formatKnown && !feed.streamEnded()) {
        const int code = feed.step();
        if (!reportDecoderStatus(code))
            return false;
        formatKnown = code == MPG123_NEW_FORMAT;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        std::fprintf(stderr, "%s\n", mpg123_strerror(decoder));
        return false;
    }
    if (!writeWavHeader(out, uint32_t(channels), uint32_t(rate)))
        return false;

    // Interleaved samples, not frames.
    const double limitValue = std::floor(double(channels) * (double(rate) * duration));
    const uint64_t limit = limitValue > 0 && limitValue < 1e18 ? uint64_t(limitValue) : 0;
    uint64_t written = 0;
    while (!feed.streamEnded()) {
        const int code = feed.step();
        if (!reportDecoderStatus(code))
            return false;
        if (feed.produced() == 0)
            continue;
        if (limit != 0 && written > limit)
            break;
        const size_t count = feed.produced();
        if ((written + count) * sizeof(int16_t) > kWavMaxDataBytes)
            return false;
        // The decoder delivers signed 16-bit samples in the machine's order;
        // WAV wants little-endian.
        if constexpr (std::endian::native == std::endian::little) {
            if (std::fwrite(feed.samples(), sizeof(int16_t), count, out) != count)
                return false;
        } else {
            std::array<unsigned char, kWavSamplesPerCall * 2> bytes;
            for (size_t index = 0; index < count; ++index)
                putWavLittleEndian(&bytes[index * 2], uint16_t(feed.samples()[index]), 2);
            if (std::fwrite(bytes.data(), 2, count, out) != count)
                return false;
        }
        written += count;
    }
    const auto dataBytes = uint32_t(written * sizeof(int16_t));
    return patchWavSize(out, 40, dataBytes) && patchWavSize(out, 4, dataBytes + 36);
}

} // namespace

uint32_t PCWavConverter::statusFromDecoder(int code)
{
    const uint32_t detail = uint32_t(code) & 0x3FFFFFFFu;
    switch (code) {
    case MPG123_OK:
    case MPG123_DONE:
    case MPG123_NEW_FORMAT:
    case MPG123_NEED_MORE:
        return StatusInfo | detail;
    // Side information the decoder could not use: the samples are sound.
    case MPG123_BAD_RVA:
    case MPG123_NO_GAPLESS:
    case MPG123_BAD_KEY:
    case MPG123_NO_SEEK_FROM_END:
        return StatusWarning | detail;
    default:
        return StatusError | detail;
    }
}

PCWavConverter::StatusClass PCWavConverter::statusClass(uint32_t status)
{
    switch (status >> 30) {
    case 2:
        return StatusWarning;
    case 3:
        return StatusError;
    default:
        return StatusInfo;
    }
}

bool PCWavConverter::convertMP3ToWav(const QString& source, const QString& dest, double duration)
{
    // The source first: a song that is gone leaves no destination behind.
    const WavFile in = openWavFile(source, "rb");
    if (!in)
        return false;
    // Each decode call gives a few kilobytes; the default buffer would pass
    // them to the kernel one call each. Declared before the stream, so that
    // it outlives the stream's closing on every way out.
    std::vector<char> outputBuffer(size_t(64) << 10);
    WavFile out = openWavFile(dest, "wb");
    if (!out)
        return false;
    std::setvbuf(out.get(), outputBuffer.data(), _IOFBF, outputBuffer.size());
    const WavDecoder decoder = makeMp3Decoder();
    if (!decoder)
        return false;
    bool converted = decodeMp3ToWav(in.get(), out.get(), decoder.get(), duration);
    if (mpg123_close(decoder.get()) != MPG123_OK)
        converted = false;
    // A full disk shows only when the buffered rest is written out.
    if (std::fclose(out.release()) != 0)
        converted = false;
    return converted;
}

bool PCWavConverter::convertM4AToWav(const QString& source, const QString& dest, double)
{
    // Fingerprinting reads 16-bit samples whatever the song's own depth.
    return AACConvert::convertAAC(source, dest, 16) == 0;
}
