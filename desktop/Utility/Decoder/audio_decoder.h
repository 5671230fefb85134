#pragma once
// The decoder interface: MP4 songs (AAC or lossless) and raw access units in,
// interleaved float PCM out. Every operation answers 0 (success), 1 (end of
// stream) or 2 (failure, its text in the caller's 64-byte buffer); no
// exception crosses it.
#include <cstdint>
#include <stdexcept>
#include <vector>

struct decoded_block {
    const float* samples = nullptr;
    uint32_t sample_count = 0;
    uint32_t channels = 0;
    uint32_t sample_rate = 0;
};

struct audio_decoder_params {
    uint32_t channels = 0;
    uint32_t sample_rate = 0;
    uint32_t bits_per_sample = 0;
    // The decode of a lossless stream is its lossy AAC core layer alone (at
    // bits_per_sample, not the stream's lossless word length).
    bool core_layer_only = false;
};

constexpr uint32_t decoder_ok = 0;
constexpr uint32_t decoder_end = 1;
constexpr uint32_t decoder_failed = 2;
constexpr size_t decoder_error_size = 64;

// Failure kinds of the decoders.
struct exception_mpeg_init : std::exception {
    const char* what() const noexcept override { return "MPEG decoder initialization error"; }
};
struct exception_mpeg : std::exception {
    const char* what() const noexcept override { return "MPEG decode error"; }
};
struct exception_mpeg_unsupported_format : std::exception {
    const char* what() const noexcept override { return "Unsupported MPEG audio format"; }
};
struct exception_mp4 : std::exception {
    const char* what() const noexcept override { return "MP4 error"; }
};
struct exception_no_audio_track : exception_mp4 {
    const char* what() const noexcept override { return "no audio track found"; }
};
struct exception_samplerate_mismatch : exception_mp4 {
    const char* what() const noexcept override { return "received sample rate different than expected"; }
};
struct exception_seek_out_of_range : exception_mp4 {
    const char* what() const noexcept override { return "seek out of range"; }
};
struct exception_bug_check : std::exception {
    const char* what() const noexcept override { return "Bug check"; }
};

class audio_decoder
{
public:
    virtual bool decode(const uint8_t* data, uint32_t size, decoded_block& block) = 0;
    virtual bool decode_ext(const uint8_t* data, uint32_t size, const uint8_t* const* extensions,
                            const uint32_t* extension_sizes, uint32_t extension_count, decoded_block& block) = 0;
    virtual uint32_t get_preroll() = 0;
    virtual void reset() = 0;
    virtual ~audio_decoder() = default;
};

// The codec codes of the factory.
constexpr uint32_t codec_mpeg4_audio = 0x40;
constexpr uint32_t codec_lossless_over_aac = 0xFF40;

// Builds the decoder for a codec code; throws the failure kinds above.
audio_decoder* audio_decoder_make(uint32_t codec, const uint8_t* config, uint32_t size,
                                  const uint8_t* const* extension_configs, const uint32_t* extension_sizes,
                                  uint32_t extension_count, audio_decoder_params& params);
// An AAC decoder initialised from a raw stream's own header.
audio_decoder* audio_decoder_make_from_stream(const uint8_t* stream, uint32_t size, audio_decoder_params& params);

class mp4_decoder
{
public:
    virtual ~mp4_decoder() = default;
    virtual uint32_t get_chapter_count() = 0;
    virtual double get_chapter_length(uint32_t chapter) = 0;
    virtual uint32_t get_bits_per_sample() = 0;
    // True when a lossless song decodes as its lossy AAC core layer alone.
    virtual bool is_core_layer_only() = 0;
    virtual void select_chapter(uint32_t chapter) = 0;
    virtual bool decode(decoded_block& block) = 0;
    virtual void seek(double seconds) = 0;
};

using mp4_decoder_handle = mp4_decoder*;
using audio_decoder_handle = audio_decoder*;

uint32_t mp4_decoder_open(mp4_decoder_handle* handle, const char* path, char* error);
uint32_t mp4_decoder_open_w(mp4_decoder_handle* handle, const char16_t* path, char* error);
uint32_t mp4_decoder_open_aac(mp4_decoder_handle* handle, const char* path, char* error);
uint32_t mp4_decoder_open_aac_w(mp4_decoder_handle* handle, const char16_t* path, char* error);
void mp4_decoder_close(mp4_decoder_handle handle);
uint32_t mp4_decoder_get_chapter_count(mp4_decoder_handle handle, uint32_t* count, char* error);
uint32_t mp4_decoder_get_bits_per_sample(mp4_decoder_handle handle, uint32_t* bits, char* error);
// 1 in *core_only when the song is lossless but decodes as its AAC core
// layer alone; 0 otherwise.
uint32_t mp4_decoder_get_core_layer_only(mp4_decoder_handle handle, uint32_t* core_only, char* error);
uint32_t mp4_decoder_get_chapter_length(mp4_decoder_handle handle, uint32_t chapter, double* seconds, char* error);
uint32_t mp4_decoder_select_chapter(mp4_decoder_handle handle, uint32_t chapter, char* error);
uint32_t mp4_decoder_seek(mp4_decoder_handle handle, double seconds, char* error);
uint32_t mp4_decoder_decode(mp4_decoder_handle handle, decoded_block* block, char* error);

uint32_t aac_decoder_create(audio_decoder_handle* handle, uint32_t object_type_indication, const uint8_t* config,
                            uint32_t size, char* error);
uint32_t aac_decoder_create_from_stream(audio_decoder_handle* handle, const uint8_t* stream, uint32_t size, char* error);
uint32_t sls_decoder_create(audio_decoder_handle* handle, uint32_t core_object_type_indication, const uint8_t* core_config,
                            uint32_t core_size, const uint8_t* const* extension_configs, const uint32_t* extension_sizes,
                            uint32_t extension_count, char* error);
void aac_decoder_destroy(audio_decoder_handle handle);
void sls_decoder_destroy(audio_decoder_handle handle);
uint32_t aac_decoder_decode(audio_decoder_handle handle, const uint8_t* data, uint32_t size, decoded_block* block,
                            char* error);
uint32_t sls_decoder_decode(audio_decoder_handle handle, const uint8_t* data, uint32_t size,
                            const uint8_t* const* extensions, const uint32_t* extension_sizes, uint32_t extension_count,
                            decoded_block* block, char* error);
uint32_t aac_decoder_get_preroll(audio_decoder_handle handle);
uint32_t sls_decoder_get_preroll(audio_decoder_handle handle);
uint32_t aac_decoder_reset(audio_decoder_handle handle, char* error);
uint32_t sls_decoder_reset(audio_decoder_handle handle, char* error);

// The same operations as the other half of the program spells them.
inline uint32_t audio_decoder_open(mp4_decoder_handle* h, const char* path, char* e) { return mp4_decoder_open(h, path, e); }
inline void audio_decoder_close(mp4_decoder_handle h) { mp4_decoder_close(h); }
inline uint32_t audio_decoder_decode(mp4_decoder_handle h, decoded_block* b, char* e) { return mp4_decoder_decode(h, b, e); }
