#include "mp4file.h"

#include "mp4_structure_reader.h"

#include <cmath>
#include <string>

namespace lib4pm {

namespace {

constexpr uint64_t units_per_second = 10000000;

// (value × 10,000,000 + rate/2) / rate without overflow.
uint64_t to_units(uint64_t value, uint64_t rate)
{
    if (rate == 0)
        return 0;
    const unsigned __int128 scaled = (unsigned __int128)value * units_per_second + rate / 2;
    const unsigned __int128 result = scaled / rate;
    return result > ~uint64_t(0) ? ~uint64_t(0) : uint64_t(result);
}

uint64_t hex_token(const std::string& token)
{
    uint64_t value = 0;
    for (char c : token) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        value = (value << 4) | digit;
    }
    return value;
}

uint32_t rate_of_audio_config(const array_t<uint8_t>& config)
{
    static const uint32_t rates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    if (config.size() < 2)
        throw exception_out_of_range();
    const uint32_t bits = (uint32_t(config[0]) << 8) | config[1];
    uint32_t index;
    if (config[0] < 0xF8) {
        index = (bits >> 7) & 0xF;
    } else {
        if (config.size() < 3)
            throw exception_out_of_range();
        const uint32_t wide = (bits << 8) | config[2];
        index = (wide >> 9) & 0xF;
    }
    return index < 13 ? rates[index] : 0;
}

} // namespace

void mp4file::reset()
{
    m_flags = 0;
    m_moov_position = m_moov_size = m_scanned_size = 0;
    m_moov_parsed = false;
    m_movie_timescale = 0;
    m_movie_duration = 0;
    m_tracks.clear();
    m_chapters.clear();
    m_metadata.clear();
    m_covers.clear();
    m_duration = 0;
    m_sony_brand = m_3gpp_brand = false;
    m_meta_read = false;
    m_appletag.reset();
    m_sonytag.reset();
    m_3gpptag.reset();
    m_xvtag.reset();
    m_legacy_chapters.clear();
    m_index_map.clear();
    m_xmp.clear();
}

void mp4file::open(file_reader& reader, bool seekable, unsigned flags)
{
    m_flags = flags;
    mp4_structure_reader(*this).scan(reader, seekable);
    assemble();
}

const mp4track& mp4file::track(uint32_t index) const
{
    if (index >= m_tracks.size())
        throw exception_out_of_range();
    return *m_tracks[index];
}

const mp4track& mp4file::get_track(uint32_t index) const { return track(index); }
uint32_t mp4file::get_track_type(uint32_t index) const { return track(index).type; }
uint32_t mp4file::get_track_object_type(uint32_t index) const { return track(index).object_type; }
void mp4file::get_track_decoder_config(uint32_t index, array_t<uint8_t>& out) const { out = track(index).decoder_config; }
uint32_t mp4file::get_track_id(uint32_t index) const { return track(index).track_id; }
uint32_t mp4file::get_track_dependency(uint32_t index) const { return track(index).dependency_id; }
uint32_t mp4file::get_track_stream_priority(uint32_t index) const { return track(index).stream_priority; }
uint32_t mp4file::get_track_encoder_delay(uint32_t index) const { return track(index).encoder_delay(); }

t_track_info mp4file::get_track_info(uint32_t index) const
{
    const mp4track& t = track(index);
    t_track_info info;
    info.sample_rate = t.sample_rate;
    info.channels = t.channels;
    info.bits_per_sample = t.bits_per_sample;
    info.timescale = t.timescale;
    info.sample_count = t.sample_count;
    info.max_bitrate = t.max_bitrate;
    info.encoder_delay = t.encoder_delay();
    info.width = t.width;
    info.height = t.height;
    info.duration = t.duration;
    if (t.duration != 0 && t.duration != ~uint64_t(0)) {
        const unsigned __int128 bits = (unsigned __int128)t.total_sample_bytes() * t.timescale * 8 / t.duration;
        info.bitrate = bits > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(bits);
    } else {
        info.bitrate = t.avg_bitrate;
    }
    return info;
}

uint32_t mp4file::find_sample_at_time(uint32_t index, uint64_t time, uint32_t& offset_in_sample) const
{
    return track(index).find_sample_at_time(time, offset_in_sample);
}

void mp4file::iterator_init(t_sample_iterator& it, uint32_t index) const
{
    track(index);
    it = t_sample_iterator();
    it.track = index;
    iterator_seek(it, 0);
}

void mp4file::iterator_seek(t_sample_iterator& it, uint32_t sample) const
{
    const mp4track& t = track(it.track);
    it.sample = sample;
    it.ctts_entry = it.ctts_count = t_sample_iterator::none;
    uint64_t run_start = 0;
    for (uint32_t e = 0; e < t.ctts.size(); ++e) {
        if (sample < run_start + t.ctts[e].count) {
            it.ctts_entry = e;
            it.ctts_count = uint32_t(sample - run_start);
            break;
        }
        run_start += t.ctts[e].count;
    }
    it.stts_entry = it.stts_count = t_sample_iterator::none;
    it.decode_time = 0;
    run_start = 0;
    uint64_t time = 0;
    for (uint32_t e = 0; e < t.stts.size(); ++e) {
        if (sample < run_start + t.stts[e].count) {
            it.stts_entry = e;
            it.stts_count = uint32_t(sample - run_start);
            it.decode_time = time + uint64_t(t.stts[e].delta) * (sample - run_start);
            break;
        }
        run_start += t.stts[e].count;
        time += uint64_t(t.stts[e].delta) * t.stts[e].count;
    }
    mp4track::chunk_walk walk;
    t.walk_to_chunk(walk, sample);
    it.stsc_entry = walk.entry;
    it.stsc_first_sample = walk.first_sample;
    it.chunk = walk.chunk;
    it.chunk_first_sample = walk.chunk_first_sample;
    it.offset_in_chunk = t.size_sum(walk.chunk_first_sample, sample);
}

bool mp4file::iterator_next(t_sample_iterator& it) const
{
    const mp4track& t = track(it.track);
    if (uint64_t(it.sample) + 1 >= t.sample_count)
        return false;
    const uint32_t previous = it.sample;
    it.sample = previous + 1;
    if (it.ctts_entry != t_sample_iterator::none) {
        if (++it.ctts_count >= t.ctts[it.ctts_entry].count) {
            it.ctts_count = 0;
            if (++it.ctts_entry >= t.ctts.size())
                it.ctts_entry = it.ctts_count = t_sample_iterator::none;
        }
    }
    if (it.stts_entry != t_sample_iterator::none) {
        it.decode_time += t.stts[it.stts_entry].delta;
        if (++it.stts_count >= t.stts[it.stts_entry].count) {
            it.stts_count = 0;
            // Entries with a count of 0 hold no sample.
            do
                ++it.stts_entry;
            while (it.stts_entry < t.stts.size() && t.stts[it.stts_entry].count == 0);
            if (it.stts_entry >= t.stts.size())
                it.stts_entry = it.stts_count = t_sample_iterator::none;
        }
    }
    mp4track::chunk_walk walk{it.stsc_entry, it.stsc_first_sample, it.chunk, it.chunk_first_sample};
    const uint32_t old_first = walk.chunk_first_sample;
    t.walk_to_chunk(walk, it.sample);
    it.stsc_entry = walk.entry;
    it.stsc_first_sample = walk.first_sample;
    it.chunk = walk.chunk;
    it.chunk_first_sample = walk.chunk_first_sample;
    if (walk.chunk_first_sample == old_first)
        it.offset_in_chunk += t.sample_size(previous);
    else
        it.offset_in_chunk = t.size_sum(walk.chunk_first_sample, it.sample);
    return true;
}

void mp4file::iterator_goto(t_sample_iterator& it, uint32_t sample) const
{
    if (sample == it.sample)
        return;
    if (uint64_t(it.sample) + 1 == sample) {
        if (!iterator_next(it))
            throw std::runtime_error("error advancing iterator");
        return;
    }
    iterator_seek(it, sample);
}

void mp4file::iterator_get(const t_sample_iterator& it, t_sample_info& info) const
{
    const mp4track& t = track(it.track);
    info = t_sample_info();
    info.composition_offset = it.ctts_entry != t_sample_iterator::none ? t.ctts[it.ctts_entry].offset : 0;
    if (it.stts_entry != t_sample_iterator::none) {
        info.duration = t.stts[it.stts_entry].delta;
        info.composition_time = it.decode_time + info.composition_offset;
    }
    info.timescale = t.timescale;
    info.file_offset = t.chunk_offset(it.chunk) + it.offset_in_chunk;
    info.size = t.sample_size(it.sample);
}

uint32_t mp4file::get_sample_size(uint32_t index, uint32_t sample) const { return track(index).sample_size(sample); }
uint64_t mp4file::get_sample_offset(uint32_t index, uint32_t sample) const { return track(index).sample_offset(sample); }
uint64_t mp4file::get_sample_timestamp(uint32_t index, uint32_t sample) const { return track(index).decode_time(sample); }
uint32_t mp4file::get_sample_duration(uint32_t index, uint32_t sample) const { return track(index).sample_duration(sample); }
uint32_t mp4file::get_composition_offset(uint32_t index, uint32_t sample) const { return track(index).composition_offset(sample); }
uint32_t mp4file::find_sync_sample(uint32_t index, uint32_t sample, bool forward) const
{
    return track(index).find_sync_sample(sample, forward);
}

size_t mp4file::read_sample(uint32_t index, uint32_t sample, file_reader& reader, void* buffer, size_t capacity) const
{
    const mp4track& t = track(index);
    const uint32_t size = t.sample_size(sample);
    if (capacity < size)
        throw std::runtime_error("passed buffer too small");
    reader.seek(t.sample_offset(sample));
    if (reader.read(buffer, size) != size)
        throw std::runtime_error("frame data incomplete");
    return size;
}

uint64_t mp4file::get_chapter_start(uint32_t index) const { return get_chapter(index).start; }
double mp4file::get_chapter_start_seconds(uint32_t index) const { return double(get_chapter_start(index)) / units_per_second; }
uint64_t mp4file::get_chapter_end(uint32_t index) const
{
    if (uint64_t(index) + 1 < m_chapters.size())
        return m_chapters[index + 1].start;
    return m_duration;
}
double mp4file::get_chapter_end_seconds(uint32_t index) const { return double(get_chapter_end(index)) / units_per_second; }

const t_chapterdata& mp4file::get_chapter(uint32_t index) const
{
    if (index >= m_chapters.size())
        throw exception_out_of_range();
    return m_chapters[index];
}

void mp4file::set_chapter_count(uint32_t count)
{
    m_chapters.resize(count);
    m_index_map.clear();
}

void mp4file::set_chapter_start(uint32_t index, uint64_t units)
{
    if (index >= m_chapters.size())
        throw exception_out_of_range();
    m_chapters[index].start = units;
}

void mp4file::set_chapter_start_seconds(uint32_t index, double seconds)
{
    set_chapter_start(index, uint64_t(std::floor(seconds * units_per_second + 0.5)));
}

void mp4file::set_chapter_metadata(uint32_t index, const t_metadata& metadata)
{
    if (index >= m_chapters.size())
        throw exception_out_of_range();
    m_chapters[index].metadata = metadata;
}

void mp4file::set_index_map(uint32_t index, const t_indexmap_entry& entry)
{
    if (index > m_chapters.size())
        throw std::runtime_error("invalid chapter index");
    if (m_index_map.size() != m_chapters.size())
        m_index_map.resize(m_chapters.size());
    if (index >= m_index_map.size())
        throw exception_out_of_range();
    m_index_map[index] = entry;
}

unsigned mp4file::get_file_kind() const
{
    unsigned kind = 0x01;
    if (!fits_apple_tags())
        kind |= 0x02;
    if (m_sony_brand)
        kind |= 0x08;
    if (m_3gpp_brand)
        kind |= 0x10;
    return kind;
}

void mp4file::assemble()
{
    // 1. Merge: the first source that has a field wins.
    m_metadata.clear();
    auto merge = [this](const t_metadata& source) {
        for (const auto& [name, entry] : source) {
            if (m_metadata.query(name))
                continue;
            meta_entry& target = m_metadata.find_or_add(name);
            target = *entry;
        }
    };
    if (m_appletag.parsed)
        merge(m_appletag.metadata);
    if (m_xvtag.parsed)
        merge(m_xvtag.metadata);
    if (m_sonytag.parsed)
        merge(m_sonytag.metadata);
    if (m_3gpptag.parsed)
        merge(m_3gpptag.metadata);

    // 2. Covers.
    m_covers.clear();
    if (m_xvtag.parsed && !m_xvtag.covers.empty())
        m_covers = m_xvtag.covers;
    else if (m_appletag.parsed && !m_appletag.covers.empty())
        m_covers = m_appletag.covers;

    if (!m_chapters.empty())
        return;

    // 3. Duration and start delay.
    uint64_t delay = 0;
    bool delay_usable = false;
    bool gapless_rate = false;
    bool gapless = false;
    if (m_appletag.parsed) {
        if (const meta_entry* smpb = m_appletag.metadata.query("ITUNSMPB"); smpb && !smpb->values.empty()) {
            std::string text(smpb->values.front().view());
            array_t<std::string> tokens;
            size_t at = 0;
            while (at <= text.size()) {
                const size_t space = text.find(' ', at);
                const size_t end = space == std::string::npos ? text.size() : space;
                if (end > at)
                    tokens.push_back(text.substr(at, end - at));
                if (space == std::string::npos)
                    break;
                at = space + 1;
            }
            const uint64_t encoder_delay = tokens.size() > 1 ? hex_token(tokens[1]) : 0;
            const uint64_t length = tokens.size() > 3 ? hex_token(tokens[3]) : 0;
            if (length != 0 && length + encoder_delay >= length) {
                gapless = true;
                m_duration = 0;
                for (const auto& t : m_tracks) {
                    if (!t->is_audio())
                        continue;
                    const uint32_t rate = rate_of_audio_config(t->decoder_config);
                    if (rate) {
                        m_duration = to_units(length + encoder_delay, rate);
                        delay = to_units(encoder_delay, rate);
                        delay_usable = true;
                        gapless_rate = true;
                    }
                    break;
                }
            }
        }
    }
    if (!gapless) {
        bool any_audio = false;
        uint64_t duration = 0;
        for (const auto& t : m_tracks) {
            if (!t->is_audio())
                continue;
            any_audio = true;
            delay = to_units(t->encoder_delay(), t->timescale);
            duration = to_units(t->duration, t->timescale);
        }
        if (any_audio && delay < duration) {
            m_duration = duration;
            delay_usable = true;
        } else {
            m_duration = to_units(m_movie_duration, m_movie_timescale);
            delay = 0;
        }
    }

    // 4. Chapters.
    const size_t legacy = m_legacy_chapters.size();
    if (legacy == 0 || (legacy == 1 && gapless_rate)) {
        t_chapterdata chapter;
        chapter.metadata = m_metadata;
        chapter.start = delay_usable ? delay : 0;
        m_chapters.push_back(std::move(chapter));
    } else {
        m_chapters.resize(legacy);
        for (size_t i = 0; i < legacy; ++i) {
            t_chapterdata& chapter = m_chapters[i];
            chapter.start = m_legacy_chapters[i].start;
            chapter.metadata = m_metadata;
            if (m_xvtag.parsed) {
                for (const auto& entry : m_xvtag.entries) {
                    if (entry.chapter_index != i)
                        continue;
                    for (const auto& [name, field] : entry.metadata)
                        chapter.metadata.find_or_add(name) = *field;
                    break;
                }
            }
            if (!m_legacy_chapters[i].title.is_empty() && !chapter.metadata.query("title"))
                chapter.metadata.set("title", m_legacy_chapters[i].title.view());
            if (legacy > 1 && !m_xvtag.parsed && !chapter.metadata.query("track"))
                chapter.metadata.set("track", std::to_string(i + 1));
        }
    }

    // 5. The index map holds one entry per chapter or none.
    if (m_index_map.size() != m_chapters.size())
        m_index_map.clear();
}

} // namespace lib4pm
