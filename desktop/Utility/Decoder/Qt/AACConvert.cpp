#include "AACConvert.h"

#include "Text16String.h"
#include "audio_decoder.h"
#include "wav_writer.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr size_t output_buffer_bytes = size_t(64) << 10;

// Doubles into the writer's 32-bit count: out-of-range values are held at
// its ends.
uint32_t expected_values(double value)
{
    if (!(value > 0))
        return 0;
    return value >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(value);
}

} // namespace

int AACConvert::convertAAC(const QString& sourcePath, const QString& outPath, uint32_t outputBits)
{
    const std::unique_ptr<text16_t[]> sourceText(string_to_text16(sourcePath));
    const std::unique_ptr<text16_t[]> destinationText(string_to_text16(outPath));
    const std::u16string source(sourceText.get());
    const std::u16string destination(destinationText.get());
    char error[decoder_error_size] = {};
    mp4_decoder_handle handle = nullptr;
    uint32_t bits = 16;
    uint32_t coreLayerOnly = 0;
    if (mp4_decoder_open_w(&handle, source.c_str(), error) != decoder_ok
        || mp4_decoder_select_chapter(handle, 0, error) != decoder_ok
        || mp4_decoder_get_bits_per_sample(handle, &bits, error) != decoder_ok
        || mp4_decoder_get_core_layer_only(handle, &coreLayerOnly, error) != decoder_ok) {
        mp4_decoder_close(handle);
        std::fprintf(stderr, "error while initializing decoder: %s\n", error);
        return 1;
    }
    // The WAV of a lossless song holds its lossy core then, at the core's
    // depth: said here, so that nobody takes it for the lossless signal.
    if (coreLayerOnly)
        std::fprintf(stderr, "lossless layer not decoded: the output is the AAC core layer in %u bits\n",
                     unsigned(bits));
    if (outputBits != 0)
        bits = outputBits;

    const bool toStandardOutput = destination == u"-";
    // Declared before the stream it buffers, so that it outlives its closing.
    const auto outputBuffer = std::make_unique<char[]>(output_buffer_bytes);
    std::FILE* out = nullptr;
    auto writer = std::make_unique<wav_writer>();
    bool started = false;
    // The writer hands its blocks to the file on a thread of its own: a
    // failed write shows at the finish, and the file's last bytes at its
    // closing.
    auto closeOutput = [&] {
        bool written = !started || wav_writer_finish(writer.get()) == 1;
        started = false;
        if (out && !toStandardOutput)
            written = std::fclose(out) == 0 && written;
        else if (out)
            written = std::fflush(out) == 0 && written;
        out = nullptr;
        return written;
    };
    for (;;) {
        decoded_block block;
        const uint32_t result = mp4_decoder_decode(handle, &block, error);
        if (result == decoder_end) {
            const bool written = closeOutput();
            mp4_decoder_close(handle);
            if (!written) {
                std::fprintf(stderr, "Could not write to WAV file\n");
                return 1;
            }
            return 0;
        }
        if (result != decoder_ok) {
            closeOutput();
            mp4_decoder_close(handle);
            std::fprintf(stderr, "error while decoding: %s\n", error);
            return 1;
        }
        if (!out) {
            double seconds = 0;
            if (mp4_decoder_get_chapter_length(handle, 0, &seconds, error) != decoder_ok) {
                mp4_decoder_close(handle);
                std::fprintf(stderr, "error querying source chapter length: %s\n", error);
                return 1;
            }
            out = toStandardOutput ? stdout : std::fopen(QFile::encodeName(outPath).constData(), "wb");
            if (!out) {
                mp4_decoder_close(handle);
                std::fprintf(stderr, "could not open output file\n");
                return 1;
            }
            // Blocks arrive a few kilobytes at a time; a song is tens of
            // megabytes, which the default buffer would pass to the kernel in
            // two calls per block. The C library takes a size only together
            // with a buffer.
            if (!toStandardOutput)
                std::setvbuf(out, outputBuffer.get(), _IOFBF, output_buffer_bytes);
            const double expected = std::floor(double(block.channels) * seconds * block.sample_rate + 0.5);
            if (!wav_writer_open(writer.get(), out, block.channels, bits, 0, block.sample_rate,
                                 expected_values(expected))) {
                closeOutput();
                mp4_decoder_close(handle);
                std::fprintf(stderr, "Could not initialize WAV writer\n");
                return 1;
            }
            started = true;
        }
        if (wav_writer_write(writer.get(), block.samples, block.sample_count) == 0) {
            closeOutput();
            mp4_decoder_close(handle);
            std::fprintf(stderr, "Could not write to WAV file\n");
            return 1;
        }
    }
}
