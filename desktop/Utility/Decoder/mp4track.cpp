#include "mp4track.h"

#include <algorithm>

namespace lib4pm {

uint32_t mp4track::sample_size(uint32_t sample) const
{
    if (constant_size)
        return constant_size;
    if (sample >= sizes.size())
        throw exception_out_of_range();
    return sizes[sample];
}

uint64_t mp4track::size_sum(uint32_t first, uint32_t end) const
{
    if (end <= first)
        return 0;
    if (constant_size)
        return uint64_t(constant_size) * (end - first);
    if (end - 1 >= sizes.size())
        throw exception_out_of_range();
    uint64_t sum = 0;
    for (uint32_t i = first; i < end; ++i)
        sum += sizes[i];
    return sum;
}

void mp4track::walk_to_chunk(chunk_walk& walk, uint32_t sample) const
{
    if (sample < walk.first_sample)
        walk = chunk_walk();
    uint32_t first_chunk = 1, per_chunk = 0;
    if (walk.entry > 0) {
        first_chunk = stsc[walk.entry - 1].first_chunk;
        per_chunk = stsc[walk.entry - 1].samples_per_chunk;
    }
    while (walk.entry < stsc.size()) {
        const auto& next = stsc[walk.entry];
        // 64 bits: a hostile table may place a run far beyond 2^32 samples.
        const uint64_t run_start = walk.first_sample + uint64_t(next.first_chunk - std::min(next.first_chunk, first_chunk)) * per_chunk;
        if (run_start > sample)
            break;
        walk.first_sample = uint32_t(run_start);
        first_chunk = next.first_chunk;
        per_chunk = next.samples_per_chunk;
        ++walk.entry;
    }
    if (per_chunk) {
        walk.chunk = (sample - walk.first_sample) / per_chunk + first_chunk;
        walk.chunk_first_sample = (walk.chunk - first_chunk) * per_chunk + walk.first_sample;
    } else {
        walk.chunk = 1;
        walk.chunk_first_sample = walk.first_sample;
    }
}

uint64_t mp4track::chunk_offset(uint32_t chunk) const
{
    if (chunk_offsets.empty())
        return 8;
    if (chunk == 0)
        throw exception_out_of_range();
    if (chunk > chunk_offsets.size())
        return chunk_offsets.back();
    return chunk_offsets[chunk - 1];
}

uint64_t mp4track::sample_offset(uint32_t sample) const
{
    chunk_walk walk;
    walk_to_chunk(walk, sample);
    return chunk_offset(walk.chunk) + size_sum(walk.chunk_first_sample, sample);
}

uint64_t mp4track::decode_time(uint32_t sample) const
{
    uint64_t run_start = 0, time = 0;
    for (const auto& entry : stts) {
        if (sample < run_start + entry.count)
            return time + uint64_t(entry.delta) * (sample - run_start);
        run_start += entry.count;
        time += uint64_t(entry.delta) * entry.count;
    }
    throw exception_out_of_range();
}

uint32_t mp4track::find_sample_at_time(uint64_t time, uint32_t& offset_in_sample) const
{
    uint64_t run_time = 0, run_start = 0;
    for (const auto& entry : stts) {
        const uint64_t span = uint64_t(entry.count) * entry.delta;
        if (time < run_time + span) {
            if (entry.delta == 0) {
                offset_in_sample = 0;
                return uint32_t(run_start);
            }
            offset_in_sample = uint32_t((time - run_time) % entry.delta);
            return uint32_t(run_start + (time - run_time) / entry.delta);
        }
        run_time += span;
        run_start += entry.count;
    }
    throw exception_out_of_range();
}

uint32_t mp4track::sample_duration(uint32_t sample) const
{
    uint64_t run_start = 0;
    for (const auto& entry : stts) {
        if (sample < run_start + entry.count)
            return entry.delta;
        run_start += entry.count;
    }
    throw std::runtime_error("frame index out of range");
}

uint32_t mp4track::composition_offset(uint32_t sample) const
{
    uint64_t run_start = 0;
    for (const auto& entry : ctts) {
        if (sample < run_start + entry.count)
            return entry.offset;
        run_start += entry.count;
    }
    return 0;
}

uint32_t mp4track::find_sync_sample(uint32_t sample, bool forward) const
{
    if (sync_samples.empty())
        return sample;
    if (sample <= sync_samples.front())
        return sync_samples.front();
    if (sample >= sync_samples.back())
        return sync_samples.back();
    const auto after = std::lower_bound(sync_samples.begin(), sync_samples.end(), sample);
    if (*after == sample || forward)
        return *after;
    return *(after - 1);
}

uint64_t mp4track::total_sample_bytes() const
{
    if (constant_size)
        return uint64_t(constant_size) * sample_count;
    // Summed once: the iterator and the track summary ask for it repeatedly.
    if (m_total_bytes == ~uint64_t(0)) {
        uint64_t sum = 0;
        for (uint32_t size : sizes)
            sum += size;
        m_total_bytes = sum;
    }
    return m_total_bytes;
}

uint32_t mp4track::encoder_delay() const
{
    if (type != track_mp4a)
        return 0;
    return uint32_t(std::min<uint64_t>(duration, composition_offset(0)));
}

void mp4track::check_timescale() const
{
    if (timescale == 0)
        throw std::runtime_error("Invalid track time scale");
}

} // namespace lib4pm
