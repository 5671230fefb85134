#pragma once
// MP3 through LAME: VBR with the bit rate as its floor, and LAME's VBR
// information frame written at the start of the file at the end.
#include "PCEncoder.h"

#include <cstdint>
#include <cstdio>

struct lame_global_struct;
struct PCAudioBuffer;

class PCMP3Encoder : public PCEncoder
{
public:
    PCMP3Encoder();
    ~PCMP3Encoder() override;

    bool encodeFile(const QString& source, const QString& destination, int bitrate) override;
    void encodeChunk(const PCAudioBuffer& buffer, uint32_t frameCount);
    void finishEncode();

    // Bytes of the chunk buffer for a sample width; 0 for a width refused.
    static uint32_t chunkSizeFor(uint32_t bitsPerChannel);
    // A 32-bit-scaled sample brought to the full range of a long, which is
    // what LAME's long interface expects.
    static long toLongRange(int32_t sample) { return long(sample) << (8 * (sizeof(long) - sizeof(int32_t))); }

private:
    lame_global_struct* m_gfp = nullptr;
    std::FILE* m_out = nullptr;
    uint32_t m_channels = 0;
    int m_sourceBitsPerChannel = 0;
};
