#include "wav_writer.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// A song is tens of millions of values: converted eight at a time.
void wav_convert_16(const float* in, uint8_t* out, uint32_t count)
{
    uint32_t i = 0;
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
    writer->stream = stream;
    writer->channels = channels;
    writer->bits_per_sample = bits_per_sample;
    writer->is_float = is_float;
    writer->sample_rate = sample_rate;
    writer->bytes_per_value = bits_per_sample / 8;
    if (bits_per_sample < 8)
        return 0;
    writer->values_per_chunk = uint32_t(sizeof writer->staging) / writer->bytes_per_value;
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
    return 1;
}

uint32_t wav_writer_write(wav_writer* writer, const float* values, uint32_t count)
{
    if (!writer || !values || !writer->convert || !writer->stream)
        return 0;
    // Writing stops where the data size would no longer fit its field.
    const uint64_t room = wav_max_data_bytes / writer->bytes_per_value - writer->values_written;
    if (count > room)
        count = uint32_t(room);
    uint32_t done = 0;
    while (done < count) {
        const uint32_t chunk = count - done < writer->values_per_chunk ? count - done : writer->values_per_chunk;
        writer->convert(values + done, writer->staging, chunk);
        const size_t bytes = size_t(chunk) * writer->bytes_per_value;
        const size_t put_bytes = std::fwrite(writer->staging, 1, bytes, writer->stream);
        done += uint32_t(put_bytes / writer->bytes_per_value);
        if (put_bytes != bytes)
            break;
    }
    writer->values_written += done;
    return done;
}

int wav_writer_finish(wav_writer* writer)
{
    if (!writer || !writer->stream)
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
