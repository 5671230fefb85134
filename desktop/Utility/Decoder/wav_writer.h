#pragma once
// Writes float PCM as a RIFF WAVE file with a 44-byte header: 8-, 16-, 24-
// or 32-bit integers, or 32-bit IEEE floats. The header is written complete
// from the announced value count and patched at the end when the real count
// differs.
//
// Values are converted on the caller's thread into blocks of a megabyte; a
// thread the writer owns hands each full block to the stream, so that the
// kernel's work on the file runs beside the caller's decode. Between open
// and finish the stream belongs to the writer; a failed write of the stream
// is answered by the next write or by finish, which joins the thread.
#include <cstdint>
#include <cstdio>
#include <memory>

struct wav_writer_blocks;

struct wav_writer {
    wav_writer();
    ~wav_writer();
    wav_writer(const wav_writer&) = delete;
    wav_writer& operator=(const wav_writer&) = delete;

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
    std::unique_ptr<wav_writer_blocks> blocks;
};

// The largest data size a RIFF size field can describe.
constexpr uint64_t wav_max_data_bytes = 0xFFFFFFFFull - 36;

// open writes the header; 1 on success. write answers how many values it
// took (0 once the stream has failed); finish writes the rest, the pad byte
// and any patched sizes, 1 when every byte reached the stream.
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
