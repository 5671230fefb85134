#pragma once
// The object behind an MP4 decoder handle: picks the audio track of an MP4
// file (AAC, or lossless with its AAC core), builds its decoder and delivers
// a chapter's PCM with exact timing: pre-roll decoded and dropped, the first
// block cut at the wanted position, every access unit worth exactly its
// duration, the chapter ending at its end time.
#include "audio_decoder.h"
#include "lib4pm_callback_impl.h"
#include "mp4file.h"

#include <functional>
#include <string>

class mp4_decoder_impl final : public mp4_decoder
{
public:
    using factory = std::function<audio_decoder*(uint32_t codec, const uint8_t* config, uint32_t size,
                                                 const uint8_t* const* extension_configs,
                                                 const uint32_t* extension_sizes, uint32_t extension_count,
                                                 audio_decoder_params& params)>;

    // factory builds the decoder; empty means audio_decoder_make.
    explicit mp4_decoder_impl(factory make = {});
    ~mp4_decoder_impl() override;

    void open(const char16_t* path, bool consider_lossless);
    // The path as the file system's own bytes (names need not be UTF-8).
    void open_bytes(const std::string& path, bool consider_lossless);

    uint32_t get_chapter_count() override;
    double get_chapter_length(uint32_t chapter) override;
    uint32_t get_bits_per_sample() override { return m_bits_per_sample; }
    bool is_core_layer_only() override { return m_core_layer_only; }
    void select_chapter(uint32_t chapter) override;
    bool decode(decoded_block& block) override;
    void seek(double seconds) override;

    uint32_t sample_rate() const { return m_sample_rate; }
    uint32_t channels() const { return m_channels; }

private:
    void open_reader(bool consider_lossless);
    void read_unit(lib4pm::t_sample_iterator& it, uint32_t track, std::vector<uint8_t>& buffer, uint32_t& size);

    factory m_make;
    file m_file;
    lib4pm::mp4file m_reader;
    std::unique_ptr<audio_decoder> m_decoder;
    uint32_t m_core_track = 0;
    uint32_t m_lossless_track = 0;
    uint32_t m_lossless_count = 0;
    bool m_has_core = false;
    uint32_t m_decode_track = 0;
    uint32_t m_sample_rate = 0;
    uint32_t m_channels = 0;
    uint32_t m_bits_per_sample = 16;
    bool m_core_layer_only = false;
    uint32_t m_timescale = 0;
    double m_timescale_reciprocal = 0;
    uint32_t m_sample_count = 0;
    double m_chapter_start = 0;
    double m_chapter_end = 0;
    uint32_t m_next_sample = 0;
    uint32_t m_drop = 0;
    uint32_t m_skip = 0;
    uint64_t m_frames_left = 0;
    // After a failed decode the cursor is unknown until the next seek.
    bool m_failed = false;
    lib4pm::t_sample_iterator m_core_iterator;
    lib4pm::t_sample_iterator m_lossless_iterator;
    std::vector<uint8_t> m_core_unit;
    std::vector<uint8_t> m_lossless_unit;
    std::vector<uint32_t> m_lossless_sizes;
    std::vector<float> m_fill;
    // Where the file stands after the last sample read; all ones when unknown.
    uint64_t m_file_position = ~uint64_t(0);
};
