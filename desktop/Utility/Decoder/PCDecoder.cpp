#include "PCDecoder.h"

#include <stdexcept>

namespace {

void require(bool condition, const char* text)
{
    if (!condition)
        throw std::invalid_argument(std::string("Invalid parameter not satisfying: ") + text);
}

} // namespace

PCDecoder::PCDecoder(const std::string& filename) : m_filename(filename)
{
    require(!filename.empty(), "nil != filename");
}

PCDecoder::~PCDecoder() = default;

std::string PCDecoder::pcmFormatDescription() const
{
    return std::to_string(m_pcmFormat.bitsPerChannel) + "-bit big-endian signed integer, "
        + std::to_string(m_pcmFormat.channelsPerFrame) + " channels, "
        + std::to_string(int64_t(m_pcmFormat.sampleRate)) + " Hz";
}

uint32_t PCDecoder::readAudio(PCAudioBuffer* buffers, uint32_t numberBuffers, uint32_t frameCount)
{
    require(nullptr != buffers, "NULL != bufferList");
    require(0 < numberBuffers, "0 < bufferList->mNumberBuffers");
    require(0 < frameCount, "0 < frameCount");
    uint32_t byteCount = frameCount * m_pcmFormat.bytesPerPacket;
    require(buffers[0].dataByteSize >= byteCount, "bufferList->mBuffers[0].mDataByteSize >= byteCount");
    if (m_pcmBuffer.bytesAvailable() < byteCount) {
        fillPCMBuffer();
        if (m_pcmBuffer.bytesAvailable() < byteCount)
            byteCount = m_pcmBuffer.bytesAvailable();
    }
    const uint32_t copied = byteCount ? m_pcmBuffer.getData(buffers[0].data, byteCount) : 0;
    buffers[0].numberChannels = m_pcmFormat.channelsPerFrame;
    buffers[0].dataByteSize = copied;
    const uint32_t frames = m_pcmFormat.bytesPerFrame ? copied / m_pcmFormat.bytesPerFrame : 0;
    m_currentFrame += frames;
    return frames;
}
