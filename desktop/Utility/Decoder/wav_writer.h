#pragma once
// Writes float PCM as a RIFF WAVE file with a 44-byte header: 8-, 16-, 24-
// or 32-bit integers, or 32-bit IEEE floats. The header is written complete
// from the announced value count and patched at the end when the real count
// differs.
#include <cstdint>
#include <cstdio>

struct wav_writer {
    using converter = void (*)(const float* in, uint8_t* out, uint32_t count);
    std::FILE* stream = nullptr;
    converter convert = nullptr;
    uint32_t channels = 0;
    uint32_t bits_per_sample = 0;
    uint32_t is_float = 0;
    uint32_t sample_rate = 0;
    uint32_t values_written = 0;
    uint32_t values_expected = 0;
    uint32_t bytes_per_value = 0;
    uint32_t values_per_chunk = 0;
    // Values convert a chunk at a time into this buffer, written in one call.
    uint8_t staging[32768];
};

// The largest data size a RIFF size field can describe.
constexpr uint64_t wav_max_data_bytes = 0xFFFFFFFFull - 36;

int wav_writer_open(wav_writer* writer, std::FILE* stream, uint32_t channels, uint32_t bits_per_sample,
                    uint32_t is_float, uint32_t sample_rate, uint32_t values_expected);
uint32_t wav_writer_write(wav_writer* writer, const float* values, uint32_t count);
int wav_writer_finish(wav_writer* writer);

inline int wav_writer_close(wav_writer* writer) { return wav_writer_finish(writer); }

// The converters, one per output format.
void wav_convert_8(const float* in, uint8_t* out, uint32_t count);
void wav_convert_16(const float* in, uint8_t* out, uint32_t count);
void wav_convert_24(const float* in, uint8_t* out, uint32_t count);
void wav_convert_32(const float* in, uint8_t* out, uint32_t count);
void wav_convert_float(const float* in, uint8_t* out, uint32_t count);
