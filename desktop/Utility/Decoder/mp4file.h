#pragma once
// lib4pm::mp4file, the MP4 reader: tracks with their sample tables, merged
// metadata, covers and chapters of an MP4, M4A or 3GP file. It never decodes.
// Failures are exceptions with fixed English texts.
#include "lib4pm_metadata.h"
#include "lib4pm_stream.h"
#include "mp4track.h"

#include <memory>

namespace lib4pm {

enum open_flags : unsigned {
    open_sample_tables = 0x01,
    open_tags = 0x02,
    open_cover_art = 0x08,
    open_audio_tracks = 0x10,
    open_video_tracks = 0x20,
};

struct t_track_info {
    uint32_t sample_rate = 0;
    uint32_t channels = 0;
    uint32_t bitrate = 0;
    uint32_t bits_per_sample = 0;
    uint32_t timescale = 0;
    uint32_t sample_count = 0;
    uint32_t max_bitrate = 0;
    uint32_t encoder_delay = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t duration = 0;
};

struct t_sample_info {
    uint32_t duration = 0;
    uint64_t composition_time = 0;
    uint32_t composition_offset = 0;
    uint32_t timescale = 0;
    uint64_t file_offset = 0;
    uint32_t size = 0;
};

struct t_sample_iterator {
    static constexpr uint32_t none = ~uint32_t(0);
    uint32_t sample = 0;
    uint32_t track = 0;
    uint32_t ctts_entry = 0;
    uint32_t ctts_count = 0;
    uint32_t stts_entry = 0;
    uint32_t stts_count = 0;
    uint64_t decode_time = 0;
    uint64_t offset_in_chunk = 0;
    uint32_t stsc_entry = 0;
    uint32_t stsc_first_sample = 0;
    uint32_t chunk = 0;
    uint32_t chunk_first_sample = 0;
};

class mp4file
{
public:
    struct t_appletag {
        bool parsed = false;
        t_metadata metadata;
        t_cover_list covers;
        void reset() { *this = t_appletag(); }
    };
    struct t_sonycovertab {
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    struct t_sonytag {
        bool parsed = false;
        t_metadata metadata;
        array_t<t_unknown_meta_entry> unknown;
        array_t<uint8_t> mtsm;
        bool has_mtsm = false;
        array_t<uint8_t> mtdf;
        bool has_mtdf = false;
        array_t<t_sonycovertab> covertab;
        void reset() { *this = t_sonytag(); }
    };
    struct t_legacy_chapter {
        uint64_t start = 0;
        stringref title;
    };

    mp4file() = default;
    mp4file(const mp4file&) = delete;
    mp4file& operator=(const mp4file&) = delete;

    void reset();
    void open(file_reader& reader, bool seekable, unsigned flags);

    // Tracks
    uint32_t get_track_count() const { return uint32_t(m_tracks.size()); }
    uint32_t get_track_type(uint32_t index) const;
    uint32_t get_track_object_type(uint32_t index) const;
    void get_track_decoder_config(uint32_t index, array_t<uint8_t>& out) const;
    uint32_t get_track_id(uint32_t index) const;
    uint32_t get_track_dependency(uint32_t index) const;
    t_track_info get_track_info(uint32_t index) const;
    uint32_t get_track_stream_priority(uint32_t index) const;
    uint32_t get_track_encoder_delay(uint32_t index) const;
    const mp4track& get_track(uint32_t index) const;

    // Samples
    uint32_t find_sample_at_time(uint32_t index, uint64_t time, uint32_t& offset_in_sample) const;
    void iterator_init(t_sample_iterator& it, uint32_t index) const;
    void iterator_goto(t_sample_iterator& it, uint32_t sample) const;
    bool iterator_next(t_sample_iterator& it) const;
    void iterator_get(const t_sample_iterator& it, t_sample_info& info) const;
    uint32_t get_sample_size(uint32_t index, uint32_t sample) const;
    uint64_t get_sample_offset(uint32_t index, uint32_t sample) const;
    uint64_t get_sample_timestamp(uint32_t index, uint32_t sample) const;
    uint32_t get_sample_duration(uint32_t index, uint32_t sample) const;
    uint32_t get_composition_offset(uint32_t index, uint32_t sample) const;
    uint32_t find_sync_sample(uint32_t index, uint32_t sample, bool forward) const;
    size_t read_sample(uint32_t index, uint32_t sample, file_reader& reader, void* buffer, size_t capacity) const;

    // Chapters (100 ns units)
    uint32_t get_chapter_count() const { return uint32_t(m_chapters.size()); }
    uint64_t get_chapter_start(uint32_t index) const;
    double get_chapter_start_seconds(uint32_t index) const;
    uint64_t get_chapter_end(uint32_t index) const;
    double get_chapter_end_seconds(uint32_t index) const;
    const t_chapterdata& get_chapter(uint32_t index) const;
    void set_chapter_count(uint32_t count);
    void set_chapter_start(uint32_t index, uint64_t units);
    void set_chapter_start_seconds(uint32_t index, double seconds);
    void set_chapter_metadata(uint32_t index, const t_metadata& metadata);
    void set_index_map(uint32_t index, const t_indexmap_entry& entry);

    // Other
    const array_t<uint8_t>& get_xmp() const { return m_xmp; }
    void copy_xmp(array_t<uint8_t>& out) const { out = m_xmp; }
    const t_metadata& get_metadata() const { return m_metadata; }
    const t_cover_list& get_covers() const { return m_covers; }
    uint64_t get_duration() const { return m_duration; }
    unsigned get_file_kind() const;
    bool fits_apple_tags() const;

    uint64_t get_moov_position() const { return m_moov_position; }
    uint64_t get_moov_size() const { return m_moov_size; }
    uint64_t get_scanned_size() const { return m_scanned_size; }
    uint32_t get_movie_timescale() const { return m_movie_timescale; }
    uint64_t get_movie_duration() const { return m_movie_duration; }
    bool is_sony_brand() const { return m_sony_brand; }
    bool is_3gpp_brand() const { return m_3gpp_brand; }

    // The per-source containers, as the readers filled them.
    const t_appletag& apple_tag() const { return m_appletag; }
    const t_sonytag& sony_tag() const { return m_sonytag; }
    const t_3gpptag& tag_3gpp() const { return m_3gpptag; }
    const t_xvtag& xv_tag() const { return m_xvtag; }
    const array_t<t_legacy_chapter>& legacy_chapters() const { return m_legacy_chapters; }
    const array_t<t_indexmap_entry>& index_map() const { return m_index_map; }

private:
    friend class mp4_structure_reader;
    const mp4track& track(uint32_t index) const;
    void assemble();
    void iterator_seek(t_sample_iterator& it, uint32_t sample) const;

    unsigned m_flags = 0;
    uint64_t m_moov_position = 0;
    uint64_t m_moov_size = 0;
    uint64_t m_scanned_size = 0;
    bool m_moov_parsed = false;
    uint32_t m_movie_timescale = 0;
    uint64_t m_movie_duration = 0;
    array_t<std::shared_ptr<mp4track>> m_tracks;
    array_t<t_chapterdata> m_chapters;
    t_metadata m_metadata;
    t_cover_list m_covers;
    uint64_t m_duration = 0;
    bool m_sony_brand = false;
    bool m_3gpp_brand = false;
    bool m_meta_read = false;
    t_appletag m_appletag;
    t_sonytag m_sonytag;
    t_3gpptag m_3gpptag;
    t_xvtag m_xvtag;
    array_t<t_legacy_chapter> m_legacy_chapters;
    array_t<t_indexmap_entry> m_index_map;
    array_t<uint8_t> m_xmp;
};

} // namespace lib4pm
