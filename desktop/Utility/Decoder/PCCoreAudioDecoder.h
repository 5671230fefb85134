#pragma once
// Opens any audio file libavformat reads and delivers it as big-endian signed
// packed PCM at the file's rate and channel count; the sample width follows
// the source (16 bits for compressed sources).
#include "PCDecoder.h"

#include <memory>
#include <vector>

class PCCoreAudioDecoder : public PCDecoder
{
public:
    explicit PCCoreAudioDecoder(const std::string& filename);
    ~PCCoreAudioDecoder() override;

    std::string sourceFormatDescription() const override;
    int64_t totalFrames() const override;
    bool supportsSeeking() const override { return true; }
    int64_t seekToFrame(int64_t frame) override;

    // The PCM width for a source: Apple Lossless by its recorded width, other
    // sources by theirs, compressed ones (width 0) 16 bits.
    static uint32_t bitsPerChannelFor(bool appleLossless, uint32_t sourceBits);

protected:
    void fillPCMBuffer() override;

private:
    bool decodeMore();
    void convert(const uint8_t* samples, int frames);

    struct Av;
    std::unique_ptr<Av> m_av;
    std::vector<uint8_t> m_pending; // converted bytes not yet in the ring
    bool m_ended = false;
};
