#include "mp4_decoder_impl.h"

#include "aac_stream_config.h"
#include "lib4pm_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The largest access unit: 2048 frames of 8 channels.
constexpr uint32_t max_frames_per_unit = 8 * 2048;

// Doubles into unsigned integers: NaN and negatives give 0, values past the
// type's range its largest value.
template <class T>
T to_unsigned(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(value);
}

void set_error(char* error, const char* text)
{
    if (!error)
        return;
    std::strncpy(error, text ? text : "", decoder_error_size);
    error[decoder_error_size - 1] = 0;
}

template <class Operation>
uint32_t guarded(char* error, Operation&& operation)
{
    try {
        const uint32_t result = operation();
        set_error(error, "");
        return result;
    } catch (const std::exception& failure) {
        set_error(error, failure.what());
        return decoder_failed;
    }
}

uint32_t open_handle(mp4_decoder_handle* handle, char* error, bool lossless,
                     const std::function<void(mp4_decoder_impl&)>& open)
{
    return guarded(error, [&] {
        if (!handle)
            throw exception_bug_check();
        auto decoder = std::make_unique<mp4_decoder_impl>();
        open(*decoder);
        (void)lossless;
        *handle = decoder.release();
        return decoder_ok;
    });
}

} // namespace

mp4_decoder_impl::mp4_decoder_impl(factory make) : m_make(std::move(make))
{
    if (!m_make)
        m_make = audio_decoder_make;
}

mp4_decoder_impl::~mp4_decoder_impl() = default;

void mp4_decoder_impl::open(const char16_t* path, bool consider_lossless)
{
    m_reader.reset();
    m_decoder.reset();
    m_file.open(path, false);
    open_reader(consider_lossless);
}

void mp4_decoder_impl::open_bytes(const std::string& path, bool consider_lossless)
{
    m_reader.reset();
    m_decoder.reset();
    m_file.open_bytes(path, false);
    open_reader(consider_lossless);
}

void mp4_decoder_impl::open_reader(bool consider_lossless)
{
    m_bits_per_sample = 16;
    m_file_position = ~uint64_t(0);
    {
        lib4pm_callback_impl stream(m_file);
        m_reader.open(stream, true, lib4pm::open_sample_tables | lib4pm::open_tags | lib4pm::open_audio_tracks);
    }
    const uint32_t tracks = m_reader.get_track_count();
    lib4pm::array_t<uint8_t> config;
    m_lossless_track = 0;
    m_lossless_count = 0;
    if (consider_lossless) {
        for (uint32_t i = 0; i < tracks; ++i) {
            if (m_reader.get_track_type(i) != lib4pm::track_mp4a || m_reader.get_track_object_type(i) != 0x40)
                continue;
            m_reader.get_track_decoder_config(i, config);
            if (config.empty() || !is_lossless_config(config.data(), uint32_t(config.size())))
                continue;
            if (m_lossless_count++ == 0)
                m_lossless_track = i;
        }
        if (m_lossless_count > 1)
            throw exception_mp4();
    }
    uint32_t codec = 0;
    m_has_core = false;
    if (m_lossless_count == 1 && m_lossless_track != 0) {
        const uint32_t id = m_reader.get_track_dependency(m_lossless_track);
        for (uint32_t i = 0; i < tracks; ++i) {
            if (m_reader.get_track_id(i) == id) {
                m_core_track = i;
                m_has_core = true;
                codec = m_reader.get_track_object_type(i);
                break;
            }
        }
    } else {
        for (uint32_t i = 0; i < tracks && !m_has_core; ++i) {
            if (m_reader.get_track_type(i) != lib4pm::track_mp4a)
                continue;
            const uint32_t indication = m_reader.get_track_object_type(i);
            if (indication != 0x40) {
                m_core_track = i;
                m_has_core = true;
                codec = indication;
                break;
            }
            m_reader.get_track_decoder_config(i, config);
            audio_specific_config parsed;
            if (config.empty() || parse_audio_specific_config(config.data(), uint32_t(config.size()), &parsed) < 0)
                continue;
            switch (parsed.object_type) {
            case 1: case 2: case 4: case 5: case 29:
                m_core_track = i;
                m_has_core = true;
                codec = 0x40;
                break;
            default:
                break;
            }
        }
        if (!m_has_core && m_lossless_count == 0)
            throw exception_no_audio_track();
    }
    if (codec == 0x40 && m_lossless_count == 1)
        codec = codec_lossless_over_aac;

    m_decode_track = m_has_core ? m_core_track : m_lossless_track;
    const lib4pm::t_track_info info = m_reader.get_track_info(m_decode_track);
    m_sample_rate = info.sample_rate;
    m_channels = info.channels;
    m_timescale = info.timescale;
    m_sample_count = info.sample_count;
    if (m_sample_rate == 0 || m_channels == 0 || m_timescale == 0)
        throw exception_mp4();
    m_timescale_reciprocal = 1.0 / m_timescale;

    lib4pm::array_t<uint8_t> core_config;
    if (m_has_core)
        m_reader.get_track_decoder_config(m_core_track, core_config);
    lib4pm::array_t<uint8_t> lossless_config;
    std::vector<const uint8_t*> extension_configs;
    std::vector<uint32_t> extension_sizes;
    if (m_lossless_count == 1) {
        m_reader.get_track_decoder_config(m_lossless_track, lossless_config);
        extension_configs.push_back(lossless_config.empty() ? nullptr : lossless_config.data());
        extension_sizes.push_back(uint32_t(lossless_config.size()));
    }
    audio_decoder_params params{m_channels, m_sample_rate, m_bits_per_sample};
    m_decoder.reset(m_make(codec, core_config.empty() ? nullptr : core_config.data(), uint32_t(core_config.size()),
                           extension_configs.data(), extension_sizes.data(), m_lossless_count, params));
    m_channels = params.channels;
    m_sample_rate = params.sample_rate;
    m_bits_per_sample = params.bits_per_sample;
    m_core_layer_only = params.core_layer_only;
    if (m_sample_rate == 0 || m_channels == 0)
        throw exception_mp4();
    // Sized once for the largest unit, so that no later block reallocates.
    m_fill.assign(max_frames_per_unit, 0.0f);
    m_frames_left = 0;
    m_next_sample = 0;
}

uint32_t mp4_decoder_impl::get_chapter_count()
{
    return m_reader.get_chapter_count();
}

double mp4_decoder_impl::get_chapter_length(uint32_t chapter)
{
    return m_reader.get_chapter_end_seconds(chapter) - m_reader.get_chapter_start_seconds(chapter);
}

void mp4_decoder_impl::select_chapter(uint32_t chapter)
{
    m_skip = 0;
    m_drop = 0;
    const double start = m_reader.get_chapter_start_seconds(chapter);
    const double end = m_reader.get_chapter_end_seconds(chapter);
    if (!(end > start))
        throw exception_mp4();
    m_chapter_start = start;
    m_chapter_end = end;
    if (m_has_core) {
        m_reader.iterator_init(m_core_iterator, m_core_track);
        m_reader.iterator_goto(m_core_iterator, 0);
    }
    if (m_lossless_count == 1) {
        m_reader.iterator_init(m_lossless_iterator, m_lossless_track);
        m_reader.iterator_goto(m_lossless_iterator, 0);
    }
    seek(0);
}

void mp4_decoder_impl::seek(double seconds)
{
    if (!m_decoder)
        throw exception_bug_check();
    m_failed = false;
    const double t = seconds + m_chapter_start;
    if (t >= m_chapter_end) {
        m_next_sample = m_sample_count;
        return;
    }
    const uint32_t preroll = m_decoder->get_preroll();
    const uint64_t ticks = to_unsigned<uint64_t>(std::floor(double(m_timescale) * t + 0.5));
    uint32_t into_sample = 0;
    const uint32_t sample = m_reader.find_sample_at_time(m_decode_track, ticks, into_sample);
    if (sample == lib4pm::t_sample_iterator::none)
        throw exception_seek_out_of_range();
    if (sample < preroll) {
        m_drop = sample;
        m_next_sample = 0;
    } else {
        m_drop = preroll;
        m_next_sample = sample - preroll;
    }
    m_skip = to_unsigned<uint32_t>(double(into_sample) * m_sample_rate * m_timescale_reciprocal + 0.5);
    m_frames_left = to_unsigned<uint64_t>(std::floor((m_chapter_end - t) * m_sample_rate + 0.5));
    m_decoder->reset();
}

void mp4_decoder_impl::read_unit(lib4pm::t_sample_iterator& it, uint32_t track, std::vector<uint8_t>& buffer,
                                 uint32_t& size)
{
    (void)track;
    m_reader.iterator_goto(it, m_next_sample);
    lib4pm::t_sample_info info;
    m_reader.iterator_get(it, info);
    if (info.size == 0)
        throw exception_mp4();
    // The table's size is the file's word: a unit that runs past the end is a
    // short read, refused before its buffer is grown.
    const uint64_t file_size = m_file.get_size();
    if (info.file_offset > file_size || info.size > file_size - info.file_offset)
        throw std::runtime_error("read error");
    if (buffer.size() < info.size)
        buffer.resize(info.size);
    // Samples of a chunk lie back to back: the file moves only between chunks.
    if (info.file_offset != m_file_position) {
        m_file_position = ~uint64_t(0);
        m_file.seek(info.file_offset);
    }
    m_file_position = ~uint64_t(0);
    m_file.read_object(buffer.data(), info.size);
    m_file_position = info.file_offset + info.size;
    size = info.size;
}

bool mp4_decoder_impl::decode(decoded_block& block)
{
    if (!m_decoder || m_failed)
        throw exception_bug_check();
    if (m_next_sample >= m_sample_count || m_frames_left == 0)
        return false;
    m_failed = true;
    for (;;) {
        uint32_t core_size = 0;
        uint32_t lossless_size = 0;
        if (m_has_core)
            read_unit(m_core_iterator, m_core_track, m_core_unit, core_size);
        const uint8_t* lossless_units[1] = {nullptr};
        if (m_lossless_count == 1) {
            read_unit(m_lossless_iterator, m_lossless_track, m_lossless_unit, lossless_size);
            lossless_units[0] = m_lossless_unit.data();
            m_lossless_sizes.assign(1, lossless_size);
        }
        // The sample's duration, taken before the block is filled.
        lib4pm::t_sample_info info;
        m_reader.iterator_get(m_has_core ? m_core_iterator : m_lossless_iterator, info);

        block = decoded_block();
        if (!m_decoder->decode_ext(m_has_core ? m_core_unit.data() : nullptr, core_size, lossless_units,
                                   m_lossless_sizes.data(), m_lossless_count, block))
            throw exception_mp4();
        bool yielded = false;
        if (m_drop != 0) {
            --m_drop;
        } else {
            if (block.sample_rate != m_sample_rate)
                throw exception_samplerate_mismatch();
            const double exact = double(m_sample_rate) * info.duration * m_timescale_reciprocal + 0.5;
            if (exact >= double(max_frames_per_unit) + 1)
                throw exception_mp4();
            uint32_t frames = to_unsigned<uint32_t>(exact);
            const uint32_t ch = block.channels ? block.channels : 2;
            uint32_t skipped = 0;
            if (m_skip != 0) {
                skipped = std::min(frames, m_skip);
                frames -= skipped;
                m_skip -= skipped;
            }
            const auto take = uint32_t(std::min<uint64_t>(frames, m_frames_left));
            m_frames_left -= take;
            if (take != 0) {
                const uint64_t dropped = uint64_t(skipped) * ch;
                const float* values = block.samples;
                uint64_t count = block.sample_count;
                if (dropped >= count) {
                    values = nullptr;
                    count = 0;
                } else {
                    values += dropped;
                    count -= dropped;
                }
                const uint64_t want = uint64_t(take) * ch;
                if (count >= want) {
                    block.samples = values;
                } else {
                    if (m_fill.size() < want)
                        m_fill.resize(want);
                    if (count)
                        std::memcpy(m_fill.data(), values, count * sizeof(float));
                    std::fill(m_fill.begin() + ptrdiff_t(count), m_fill.begin() + ptrdiff_t(want), 0.0f);
                    block.samples = m_fill.data();
                }
                block.sample_count = uint32_t(want);
                block.channels = ch;
                yielded = true;
            }
        }
        ++m_next_sample;
        if (yielded) {
            m_failed = false;
            return true;
        }
        if (m_next_sample >= m_sample_count || m_frames_left == 0)
            throw exception_mp4();
    }
}

uint32_t mp4_decoder_open(mp4_decoder_handle* handle, const char* path, char* error)
{
    // The path's own bytes reach the file system unchanged.
    return open_handle(handle, error, true, [&](mp4_decoder_impl& d) { d.open_bytes(path ? path : "", true); });
}

uint32_t mp4_decoder_open_w(mp4_decoder_handle* handle, const char16_t* path, char* error)
{
    return open_handle(handle, error, true, [&](mp4_decoder_impl& d) { d.open(path, true); });
}

uint32_t mp4_decoder_open_aac(mp4_decoder_handle* handle, const char* path, char* error)
{
    return open_handle(handle, error, false, [&](mp4_decoder_impl& d) { d.open_bytes(path ? path : "", false); });
}

uint32_t mp4_decoder_open_aac_w(mp4_decoder_handle* handle, const char16_t* path, char* error)
{
    return open_handle(handle, error, false, [&](mp4_decoder_impl& d) { d.open(path, false); });
}

void mp4_decoder_close(mp4_decoder_handle handle)
{
    try {
        delete handle;
    } catch (...) {
    }
}

uint32_t mp4_decoder_get_chapter_count(mp4_decoder_handle handle, uint32_t* count, char* error)
{
    return guarded(error, [&] {
        if (!handle)
            throw exception_bug_check();
        const uint32_t value = handle->get_chapter_count();
        if (count)
            *count = value;
        return decoder_ok;
    });
}

uint32_t mp4_decoder_get_bits_per_sample(mp4_decoder_handle handle, uint32_t* bits, char* error)
{
    return guarded(error, [&] {
        if (!handle)
            throw exception_bug_check();
        const uint32_t value = handle->get_bits_per_sample();
        if (bits)
            *bits = value;
        return decoder_ok;
    });
}

uint32_t mp4_decoder_get_core_layer_only(mp4_decoder_handle handle, uint32_t* core_only, char* error)
{
    return guarded(error, [&] {
        if (!handle)
            throw exception_bug_check();
        if (core_only)
            *core_only = handle->is_core_layer_only() ? 1 : 0;
        return decoder_ok;
    });
}

uint32_t mp4_decoder_get_chapter_length(mp4_decoder_handle handle, uint32_t chapter, double* seconds, char* error)
{
    return guarded(error, [&] {
        if (!handle)
            throw exception_bug_check();
        const double value = handle->get_chapter_length(chapter);
        if (seconds)
            *seconds = value;
        return decoder_ok;
    });
}

uint32_t mp4_decoder_select_chapter(mp4_decoder_handle handle, uint32_t chapter, char* error)
{
    return guarded(error, [&] {
        if (!handle)
            throw exception_bug_check();
        handle->select_chapter(chapter);
        return decoder_ok;
    });
}

uint32_t mp4_decoder_seek(mp4_decoder_handle handle, double seconds, char* error)
{
    return guarded(error, [&] {
        if (!handle)
            throw exception_bug_check();
        handle->seek(seconds);
        return decoder_ok;
    });
}

uint32_t mp4_decoder_decode(mp4_decoder_handle handle, decoded_block* block, char* error)
{
    return guarded(error, [&] {
        if (!handle || !block)
            throw exception_bug_check();
        return handle->decode(*block) ? decoder_ok : decoder_end;
    });
}
