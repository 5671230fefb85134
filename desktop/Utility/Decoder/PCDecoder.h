#pragma once
// Hands out whole frames of interleaved integer PCM from a ring that the
// concrete decoder refills when it runs low.
#include "PCCircularBuffer.h"

#include <cstdint>
#include <string>

// The PCM a decoder delivers: the fields of a platform stream description.
struct PCStreamFormat
{
    double sampleRate = 0;
    uint32_t formatID = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t bytesPerFrame = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    uint32_t reserved = 0;
};

// One interleaved buffer: the reader sets channels and byteSize.
struct PCAudioBuffer
{
    uint32_t numberChannels = 0;
    uint32_t dataByteSize = 0;
    void* data = nullptr;
};

constexpr uint32_t kPCLinearPCMFormatID = 0x6C70636D; // 'lpcm'
// Big-endian, signed integer, packed.
constexpr uint32_t kPCBigEndianSignedPackedFlags = 14;

class PCDecoder
{
public:
    explicit PCDecoder(const std::string& filename);
    virtual ~PCDecoder();
    PCDecoder(const PCDecoder&) = delete;
    PCDecoder& operator=(const PCDecoder&) = delete;

    const std::string& filename() const { return m_filename; }
    const PCStreamFormat& pcmFormat() const { return m_pcmFormat; }
    std::string pcmFormatDescription() const;
    PCCircularBuffer& pcmBuffer() { return m_pcmBuffer; }

    // Frames copied into the first buffer; 0 at the end of the input.
    uint32_t readAudio(PCAudioBuffer* buffers, uint32_t numberBuffers, uint32_t frameCount);

    virtual std::string sourceFormatDescription() const { return {}; }
    virtual int64_t totalFrames() const { return -1; }
    int64_t currentFrame() const { return m_currentFrame; }
    virtual bool supportsSeeking() const { return false; }
    virtual int64_t seekToFrame(int64_t) { return -1; }

protected:
    virtual void fillPCMBuffer() {}

    PCStreamFormat m_pcmFormat;
    PCCircularBuffer m_pcmBuffer{10240};
    int64_t m_currentFrame = 0;

private:
    std::string m_filename;
};
