#include "PCMP3Encoder.h"

#include "PCCoreAudioDecoder.h"
#include "PCStopException.h"
#include "PCTaskMethods.h"

#include <QDebug>
#include <QFile>

#include <lame/lame.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

PCException failure(const char* reason)
{
    return PCException(QStringLiteral("NSGenericException"), QString::fromLatin1(reason));
}

} // namespace

PCMP3Encoder::PCMP3Encoder() : m_gfp(lame_init())
{
    if (m_gfp)
        lame_set_bWriteVbrTag(m_gfp, 1);
}

PCMP3Encoder::~PCMP3Encoder()
{
    if (m_out)
        std::fclose(m_out);
    if (m_gfp)
        lame_close(m_gfp);
}

uint32_t PCMP3Encoder::chunkSizeFor(uint32_t bitsPerChannel)
{
    switch (bitsPerChannel) {
    case 8: return 1024;
    case 16: return 2048;
    case 24: return 1024;
    case 32: return 4096;
    default: return 0;
    }
}

bool PCMP3Encoder::encodeFile(const QString& source, const QString& destination, int bitrate)
{
    if (!m_gfp)
        throw failure("Unable to initialize the LAME encoder.");
    std::unique_ptr<PCCoreAudioDecoder> decoder;
    std::FILE* reopened = nullptr;
    auto closing = [&] {
        for (std::FILE** stream : {&m_out, &reopened}) {
            if (*stream && std::fclose(*stream) != 0)
                qWarning().noquote() << QStringLiteral("IOException: Unable to close the output file. errorCode %1 errorString %2")
                                            .arg(errno)
                                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
            *stream = nullptr;
        }
        decoder.reset();
    };
    try {
        decoder = std::make_unique<PCCoreAudioDecoder>(QFile::encodeName(source).toStdString());
        lame_set_VBR(m_gfp, vbr_mtrh);
        lame_set_VBR_min_bitrate_kbps(m_gfp, bitrate);
        delegate()->setStarted(true);
        const PCStreamFormat& format = decoder->pcmFormat();
        if (format.channelsPerFrame != 1 && format.channelsPerFrame != 2)
            throw failure("LAME only supports one or two channel input.");
        m_channels = format.channelsPerFrame;
        m_sourceBitsPerChannel = int(format.bitsPerChannel);
        const int64_t total = decoder->totalFrames();
        const uint32_t chunkSize = chunkSizeFor(format.bitsPerChannel);
        if (chunkSize == 0)
            throw PCException(QStringLiteral("IllegalInputException"), QStringLiteral("Sample size not supported"));
        std::vector<uint8_t> chunk(chunkSize);
        lame_set_num_channels(m_gfp, int(m_channels));
        lame_set_in_samplerate(m_gfp, int(format.sampleRate));
        if (lame_init_params(m_gfp) == -1)
            throw failure("Unable to initialize the LAME encoder.");
        m_out = std::fopen(QFile::encodeName(destination).constData(), "w");
        if (!m_out)
            throw failure("Unable to create the output file.");
        int64_t remaining = total;
        for (;;) {
            PCAudioBuffer buffer{m_channels, chunkSize, chunk.data()};
            const uint32_t frames = decoder->readAudio(&buffer, 1, chunkSize / format.bytesPerFrame);
            if (frames == 0)
                break;
            encodeChunk(buffer, frames);
            if (delegate()->shouldStop())
                throw PCStopException(QStringLiteral("Stop requested by user"));
            remaining -= frames;
            delegate()->updateProgress(total > 0 ? float(double(total - remaining) / double(total) * 100) : 0.f);
        }
        finishEncode();
        const int closed = std::fclose(m_out);
        m_out = nullptr;
        if (closed != 0)
            throw failure("Unable to close the output file.");
        reopened = std::fopen(QFile::encodeName(destination).constData(), "r+");
        if (!reopened)
            throw failure("Unable to open the output file.");
        lame_mp3_tags_fid(m_gfp, reopened);
    } catch (...) {
        closing();
        throw;
    }
    closing();
    delegate()->setCompleted(true);
    return true;
}

void PCMP3Encoder::encodeChunk(const PCAudioBuffer& buffer, uint32_t frameCount)
{
    const size_t samples = size_t(m_channels) * frameCount;
    std::vector<unsigned char> out(size_t(1.25 * double(samples) + 7200));
    const auto* data = static_cast<const uint8_t*>(buffer.data);
    int result = 0;
    if (m_sourceBitsPerChannel == 8 || m_sourceBitsPerChannel == 16) {
        std::vector<short> left(frameCount), right(m_channels == 2 ? frameCount : 0);
        for (uint32_t frame = 0; frame < frameCount; ++frame) {
            for (uint32_t channel = 0; channel < m_channels; ++channel) {
                const size_t index = size_t(frame) * m_channels + channel;
                short value;
                if (m_sourceBitsPerChannel == 8) {
                    const int8_t byte = int8_t(data[index]);
                    value = short(uint16_t(uint8_t(byte)) << 8 | uint8_t(byte));
                } else {
                    value = short(uint16_t(data[2 * index]) << 8 | data[2 * index + 1]);
                }
                (channel == 0 ? left : right)[frame] = value;
            }
        }
        result = lame_encode_buffer(m_gfp, left.data(), m_channels == 2 ? right.data() : left.data(), int(frameCount),
                                    out.data(), int(out.size()));
    } else if (m_sourceBitsPerChannel == 24 || m_sourceBitsPerChannel == 32) {
        std::vector<long> left(frameCount), right(m_channels == 2 ? frameCount : 0);
        const size_t width = size_t(m_sourceBitsPerChannel / 8);
        for (uint32_t frame = 0; frame < frameCount; ++frame) {
            for (uint32_t channel = 0; channel < m_channels; ++channel) {
                const uint8_t* b = data + (size_t(frame) * m_channels + channel) * width;
                // 24 bits: b0 b1 b2 with the lowest byte repeating b2.
                const uint32_t pattern = width == 3 ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[2]
                                                    : uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
                (channel == 0 ? left : right)[frame] = toLongRange(int32_t(pattern));
            }
        }
        result = lame_encode_buffer_long2(m_gfp, left.data(), m_channels == 2 ? right.data() : left.data(),
                                          int(frameCount), out.data(), int(out.size()));
    } else {
        throw PCException(QStringLiteral("IllegalInputException"), QStringLiteral("Sample size not supported"));
    }
    if (result < 0)
        throw failure("LAME encoding error.");
    if (result > 0 && std::fwrite(out.data(), 1, size_t(result), m_out) != size_t(result))
        throw failure("Unable to write to the output file.");
}

void PCMP3Encoder::finishEncode()
{
    std::vector<unsigned char> out(7200);
    const int result = lame_encode_flush(m_gfp, out.data(), int(out.size()));
    if (result == -1)
        throw failure("LAME was unable to flush the buffers.");
    if (result > 0 && std::fwrite(out.data(), 1, size_t(result), m_out) != size_t(result))
        throw failure("Unable to write to the output file.");
}
