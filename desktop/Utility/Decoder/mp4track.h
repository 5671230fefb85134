#pragma once
// One "trak" of an MP4 file: its headers, decoder configuration and the
// sample tables every sample question is answered from.
#include "lib4pm_stream.h"

#include <string>

namespace lib4pm {

enum track_type : uint32_t {
    track_none = 0,
    track_unknown = 1,
    track_mp4a = 2,
    track_alac = 3,
    track_mp4v = 4,
    track_avc1 = 5,
    track_amr = 7,
    track_sawp = 8,
};

class mp4track
{
public:
    struct t_stts_entry {
        uint32_t count;
        uint32_t delta;
    };
    struct t_ctts_entry {
        uint32_t count;
        uint32_t offset;
    };
    struct t_stsc_entry {
        uint32_t first_chunk;
        uint32_t samples_per_chunk;
        uint32_t description_index;
    };

    uint32_t type = track_none;
    uint32_t channels = 0;
    uint32_t bits_per_sample = 0;
    uint32_t sample_rate = 0;
    uint32_t object_type = 0;
    uint32_t stream_priority = 0;
    uint32_t max_bitrate = 0;
    uint32_t avg_bitrate = 0;
    array_t<uint8_t> decoder_config;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string compressor_name;
    uint32_t track_id = 0;
    uint32_t dependency_id = 0;
    uint32_t timescale = 0;
    uint64_t duration = 0;

    uint32_t sample_count = 0;
    array_t<t_stts_entry> stts;
    bool has_stts = false;
    array_t<t_ctts_entry> ctts;
    bool has_ctts = false;
    table_t<uint32_t> sync_samples;
    array_t<t_stsc_entry> stsc;
    uint32_t constant_size = 0;
    table_t<uint32_t> sizes;
    table_t<uint64_t> chunk_offsets;

    bool is_audio() const { return type == track_mp4a || type == track_alac || type == track_amr || type == track_sawp; }
    bool is_video() const { return type == track_mp4v || type == track_avc1; }

    // Sample questions (0-based samples, 1-based chunks).
    uint32_t sample_size(uint32_t sample) const;
    uint64_t size_sum(uint32_t first, uint32_t end) const;
    uint64_t chunk_offset(uint32_t chunk) const;
    uint64_t sample_offset(uint32_t sample) const;
    uint64_t decode_time(uint32_t sample) const;
    uint32_t find_sample_at_time(uint64_t time, uint32_t& offset_in_sample) const;
    uint32_t sample_duration(uint32_t sample) const;
    uint32_t composition_offset(uint32_t sample) const;
    uint32_t find_sync_sample(uint32_t sample, bool forward) const;
    uint64_t total_sample_bytes() const;
    uint32_t encoder_delay() const;
    // "Invalid track time scale" when the timescale is 0.
    void check_timescale() const;

    // The sample-to-chunk walk: state kept by the caller so that forward
    // moves continue where the last one stopped.
    struct chunk_walk {
        uint32_t entry = 0;
        uint32_t first_sample = 0;
        uint32_t chunk = 1;
        uint32_t chunk_first_sample = 0;
    };
    void walk_to_chunk(chunk_walk& walk, uint32_t sample) const;

private:
    mutable uint64_t m_total_bytes = ~uint64_t(0);
};

} // namespace lib4pm
