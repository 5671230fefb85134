#include "wav_writer.h"

#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WAV_WRITER_AVX2 1
#endif

namespace {

// Scales and truncates toward zero, clamped to [low, high]; NaN gives 0.
// Selects rather than branches, so that a block converts in one straight run.
inline int32_t scaled(float value, double scale, double low, double high)
{
    double x = double(value) * scale;
    x = x == x ? x : 0.0;
    x = x < low ? low : x;
    x = x > high ? high : x;
    return int32_t(x);
}

bool put(std::FILE* stream, const void* bytes, size_t size)
{
    return std::fwrite(bytes, 1, size, stream) == size;
}

bool put32(std::FILE* stream, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return put(stream, bytes, 4);
}

bool put16(std::FILE* stream, uint32_t value)
{
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    return put(stream, bytes, 2);
}

uint32_t riff_size(uint32_t data_size)
{
    return 36 + data_size + (data_size & 1);
}

} // namespace

// Blocks of converted values on their way to the stream. The caller's
// thread fills one block at a time and queues it; the writer's thread writes
// the queue in order and gives each block back. Two blocks suffice while the
// writing thread keeps up; on a loaded machine it may fall behind, and the
// caller then takes a new block rather than wait, up to a limit. A megabyte
// a write lets the kernel take the file in large folios.
struct wav_writer_blocks {
    static constexpr size_t block_bytes = size_t(1) << 20;
    static constexpr uint32_t most_blocks = 16;

    // Aligned for the converters' streaming stores.
    static constexpr std::align_val_t block_alignment{64};
    struct release {
        void operator()(uint8_t* bytes) const { ::operator delete[](bytes, block_alignment); }
    };
    using block = std::unique_ptr<uint8_t[], release>;

    std::FILE* stream = nullptr;
    // The caller's thread alone: the block being filled, its bytes, the
    // blocks made so far, and whether a failed write has been seen (nothing
    // is filled after it).
    block filling;
    size_t filled = 0;
    size_t capacity = 0;
    uint32_t made = 0;
    bool broken = false;

    std::mutex lock;
    std::condition_variable changed;
    // Under the lock: the queue (a ring of most_blocks places, from first),
    // the blocks given back, and the state of the writing thread.
    block queued[most_blocks];
    size_t queued_bytes[most_blocks] = {};
    uint32_t first = 0;
    uint32_t queue_length = 0;
    block spare[most_blocks];
    uint32_t spare_count = 0;
    bool failed = false;
    bool closing = false;
    // Set when the writer goes without a finish: blocks not yet written are
    // dropped, as the stream may be closed already.
    bool abandoned = false;
    std::thread thread;

    wav_writer_blocks(std::FILE* out, uint32_t bytes_per_value) : stream(out)
    {
        filling.reset(new (block_alignment) uint8_t[block_bytes]);
        made = 1;
        // Whole values only: a 24-bit value never straddles two blocks.
        capacity = block_bytes - block_bytes % bytes_per_value;
        thread = std::thread([this] { run(); });
    }

    ~wav_writer_blocks()
    {
        if (!thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> guard(lock);
            closing = true;
            abandoned = true;
        }
        changed.notify_all();
        thread.join();
    }

    void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return queue_length != 0 || closing; });
            if (queue_length == 0 || abandoned)
                return;
            block bytes = std::move(queued[first]);
            const size_t size = queued_bytes[first];
            first = (first + 1) % most_blocks;
            --queue_length;
            // After a failure the rest is given back unwritten.
            const bool write = !failed;
            guard.unlock();
            const bool ok = !write || std::fwrite(bytes.get(), 1, size, stream) == size;
            guard.lock();
            failed = failed || !ok;
            spare[spare_count++] = std::move(bytes);
            changed.notify_all();
        }
    }

    // Under the lock: the filled block joins the queue.
    void queue_filled()
    {
        const uint32_t place = (first + queue_length) % most_blocks;
        queued[place] = std::move(filling);
        queued_bytes[place] = filled;
        ++queue_length;
    }

    // Queues the filled block and takes an empty one; false once a write
    // has failed.
    bool next()
    {
        std::unique_lock<std::mutex> guard(lock);
        queue_filled();
        changed.notify_all();
        if (spare_count == 0 && made < most_blocks && !failed) {
            guard.unlock();
            filling.reset(new (block_alignment, std::nothrow) uint8_t[block_bytes]);
            guard.lock();
            if (filling)
                ++made;
        }
        if (!filling) {
            changed.wait(guard, [this] { return spare_count != 0 || failed; });
            if (spare_count != 0)
                filling = std::move(spare[--spare_count]);
        }
        broken = failed;
        filled = 0;
        return !broken;
    }

    // Writes what is left and joins the thread; true when every block went out.
    bool drain()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!broken && filled != 0)
                queue_filled();
            closing = true;
        }
        changed.notify_all();
        thread.join();
        return !failed;
    }
};

wav_writer::wav_writer() = default;
wav_writer::~wav_writer() = default;

void wav_convert_8(const float* in, uint8_t* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t v = scaled(in[i], 128.0, -129.0, 128.0);
        out[i] = v < -128 ? 0 : v > 127 ? 255 : uint8_t(v + 128);
    }
}

#if defined(__SSE2__)
namespace {

// Four values scaled by a power of two (exact in float, as in double),
// NaN made 0, clamped, truncated toward zero: the same integers as scaled().
inline __m128i scaled4(const float* in, __m128 scale, __m128 low, __m128 high)
{
    __m128 x = _mm_loadu_ps(in);
    x = _mm_and_ps(x, _mm_cmpord_ps(x, x));
    x = _mm_min_ps(_mm_max_ps(_mm_mul_ps(x, scale), low), high);
    return _mm_cvttps_epi32(x);
}

} // namespace
#endif

#if defined(WAV_WRITER_AVX2)
namespace {

// Sixteen values a step where the processor has AVX2 (chosen at run time,
// the build targets plain x86-64). The low clamp is the pack's saturation:
// truncation of anything below -32768, -infinity included, gives an integer
// the pack holds at -32768, as scaled() does.
__attribute__((target("avx2"))) inline __m256i scaled8_16(const float* in)
{
    __m256 x = _mm256_loadu_ps(in);
    x = _mm256_and_ps(x, _mm256_cmp_ps(x, x, _CMP_ORD_Q));
    x = _mm256_min_ps(_mm256_mul_ps(x, _mm256_set1_ps(32768.0f)), _mm256_set1_ps(32767.0f));
    return _mm256_cvttps_epi32(x);
}

// Output aligned to 32 bytes (the writer's blocks) is stored streaming: a
// song's megabytes pass by the caches, which stay the decoder's, and the
// writing thread reads them from memory either way. The fence makes them
// visible before the block is handed over.
template <bool streaming>
__attribute__((target("avx2"))) uint32_t convert_16_avx2(const float* in, uint8_t* out, uint32_t count)
{
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        // The pack works per 128-bit lane; the permute puts the halves back in order.
        const __m256i packed = _mm256_packs_epi32(scaled8_16(in + i), scaled8_16(in + i + 8));
        auto* at = reinterpret_cast<__m256i*>(out + 2 * i);
        if constexpr (streaming)
            _mm256_stream_si256(at, _mm256_permute4x64_epi64(packed, 0xD8));
        else
            _mm256_storeu_si256(at, _mm256_permute4x64_epi64(packed, 0xD8));
    }
    if constexpr (streaming)
        _mm_sfence();
    return i;
}

bool has_avx2()
{
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
}

} // namespace
#endif

// A song is tens of millions of values: converted sixteen or eight at a time.
void wav_convert_16(const float* in, uint8_t* out, uint32_t count)
{
    uint32_t i = 0;
#if defined(WAV_WRITER_AVX2)
    if (has_avx2())
        i = reinterpret_cast<uintptr_t>(out) % 32 == 0 ? convert_16_avx2<true>(in, out, count)
                                                       : convert_16_avx2<false>(in, out, count);
#endif
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(32768.0f);
    const __m128 low = _mm_set1_ps(-32768.0f);
    const __m128 high = _mm_set1_ps(32767.0f);
    for (; i + 8 <= count; i += 8) {
        const __m128i first = scaled4(in + i, scale, low, high);
        const __m128i second = scaled4(in + i + 4, scale, low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_packs_epi32(first, second));
    }
#endif
    for (; i < count; ++i) {
        const int32_t v = scaled(in[i], 32768.0, -32768.0, 32767.0);
        out[2 * i] = uint8_t(v);
        out[2 * i + 1] = uint8_t(v >> 8);
    }
}

void wav_convert_24(const float* in, uint8_t* out, uint32_t count)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(8388608.0f);
    const __m128 low = _mm_set1_ps(-8388608.0f);
    const __m128 high = _mm_set1_ps(8388607.0f);
    alignas(16) int32_t block[4];
    for (; i + 4 <= count; i += 4) {
        _mm_store_si128(reinterpret_cast<__m128i*>(block), scaled4(in + i, scale, low, high));
        for (int k = 0; k < 4; ++k) {
            out[3 * (i + k)] = uint8_t(block[k]);
            out[3 * (i + k) + 1] = uint8_t(block[k] >> 8);
            out[3 * (i + k) + 2] = uint8_t(block[k] >> 16);
        }
    }
#endif
    for (; i < count; ++i) {
        const int32_t v = scaled(in[i], 8388608.0, -8388608.0, 8388607.0);
        out[3 * i] = uint8_t(v);
        out[3 * i + 1] = uint8_t(v >> 8);
        out[3 * i + 2] = uint8_t(v >> 16);
    }
}

void wav_convert_32(const float* in, uint8_t* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t v = scaled(in[i], 2147483648.0, -2147483648.0, 2147483647.0);
        out[4 * i] = uint8_t(v);
        out[4 * i + 1] = uint8_t(v >> 8);
        out[4 * i + 2] = uint8_t(v >> 16);
        out[4 * i + 3] = uint8_t(uint32_t(v) >> 24);
    }
}

void wav_convert_float(const float* in, uint8_t* out, uint32_t count)
{
    std::memcpy(out, in, sizeof(float) * count);
}

int wav_writer_open(wav_writer* writer, std::FILE* stream, uint32_t channels, uint32_t bits_per_sample,
                    uint32_t is_float, uint32_t sample_rate, uint32_t values_expected)
{
    if (!writer || !stream)
        return 0;
    writer->blocks.reset();
    writer->stream = stream;
    writer->channels = channels;
    writer->bits_per_sample = bits_per_sample;
    writer->is_float = is_float;
    writer->sample_rate = sample_rate;
    writer->bytes_per_value = bits_per_sample / 8;
    if (bits_per_sample < 8)
        return 0;
    writer->values_expected = values_expected;
    if (is_float) {
        if (bits_per_sample != 32)
            return 0;
        writer->convert = wav_convert_float;
    } else {
        switch (bits_per_sample) {
        case 8: writer->convert = wav_convert_8; break;
        case 16: writer->convert = wav_convert_16; break;
        case 24: writer->convert = wav_convert_24; break;
        case 32: writer->convert = wav_convert_32; break;
        default: return 0;
        }
    }
    // Sizes above what the 32-bit fields can hold would wrap.
    if (uint64_t(values_expected) * writer->bytes_per_value > wav_max_data_bytes)
        return 0;
    const uint32_t data_size = values_expected * writer->bytes_per_value;
    const bool ok = put(stream, "RIFF", 4) && put32(stream, riff_size(data_size)) && put(stream, "WAVE", 4)
        && put(stream, "fmt ", 4) && put32(stream, 16) && put16(stream, is_float ? 3 : 1) && put16(stream, channels)
        && put32(stream, sample_rate) && put32(stream, sample_rate * channels * writer->bytes_per_value)
        && put16(stream, channels * writer->bytes_per_value) && put16(stream, bits_per_sample)
        && put(stream, "data", 4) && put32(stream, data_size);
    if (!ok)
        return 0;
    writer->values_written = 0;
    // No exception crosses this interface: a writer without memory or a
    // thread is refused.
    try {
        writer->blocks = std::make_unique<wav_writer_blocks>(stream, writer->bytes_per_value);
    } catch (const std::exception&) {
        return 0;
    }
    return 1;
}

uint32_t wav_writer_write(wav_writer* writer, const float* values, uint32_t count)
{
    if (!writer || !values || !writer->convert || !writer->blocks)
        return 0;
    wav_writer_blocks& blocks = *writer->blocks;
    // Writing stops where the data size would no longer fit its field.
    const uint64_t room = wav_max_data_bytes / writer->bytes_per_value - writer->values_written;
    if (count > room)
        count = uint32_t(room);
    uint32_t done = 0;
    while (done < count && !blocks.broken) {
        if (blocks.filled == blocks.capacity && !blocks.next())
            break;
        const auto fits = uint32_t((blocks.capacity - blocks.filled) / writer->bytes_per_value);
        const uint32_t chunk = count - done < fits ? count - done : fits;
        writer->convert(values + done, blocks.filling.get() + blocks.filled, chunk);
        blocks.filled += size_t(chunk) * writer->bytes_per_value;
        done += chunk;
    }
    writer->values_written += done;
    return done;
}

int wav_writer_finish(wav_writer* writer)
{
    if (!writer || !writer->stream || !writer->blocks)
        return 0;
    const bool drained = writer->blocks->drain();
    writer->blocks.reset();
    if (!drained)
        return 0;
    const uint32_t data_size = writer->values_written * writer->bytes_per_value;
    if (data_size & 1) {
        const uint8_t zero = 0;
        if (!put(writer->stream, &zero, 1))
            return 0;
    }
    if (writer->values_written == writer->values_expected)
        return 1;
    if (std::fseek(writer->stream, 4, SEEK_SET) != 0 || !put32(writer->stream, riff_size(data_size)))
        return 0;
    if (std::fseek(writer->stream, 40, SEEK_SET) != 0 || !put32(writer->stream, data_size))
        return 0;
    return 1;
}
