#include "codec_common.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

// Loads one big-endian word; bytes past the end read as zero.
uint32_t load_word(bit_reader* reader)
{
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        word <<= 8;
        if (reader->bytes_left > 0) {
            word |= *reader->tail++;
            --reader->bytes_left;
        }
    }
    return word;
}

} // namespace

void bit_reader_init(bit_reader* reader, const uint8_t* buffer, uint32_t size)
{
    if (!reader || !buffer || size == 0)
        return;
    reader->start = buffer;
    reader->tail = buffer;
    reader->buffer_size = size;
    reader->bytes_left = size;
    reader->cache_a = load_word(reader);
    reader->cache_b = load_word(reader);
    reader->bits_left = 32;
    // The tail counts whole words even where the buffer ran short, so that
    // processed bits stay exact.
    reader->tail = buffer + 8;
}

uint32_t bit_reader_peek(const bit_reader* reader, uint32_t n)
{
    if (n == 0 || !reader->start)
        return 0;
    const uint64_t both = (uint64_t(reader->cache_a) << 32) | reader->cache_b;
    const uint32_t consumed = 32 - reader->bits_left;
    return uint32_t((both << consumed) >> (64 - n));
}

uint32_t bit_reader_read(bit_reader* reader, uint32_t n)
{
    if (n == 0 || !reader->start)
        return 0;
    const uint32_t value = bit_reader_peek(reader, n);
    if (n < reader->bits_left) {
        reader->bits_left -= n;
        return value;
    }
    reader->cache_a = reader->cache_b;
    // Refill from the next word of the buffer (zeros past its end).
    uint32_t word = 0;
    const auto offset = size_t(reader->tail - reader->start);
    for (size_t i = 0; i < 4; ++i) {
        word <<= 8;
        if (offset + i < reader->buffer_size)
            word |= reader->start[offset + i];
    }
    reader->cache_b = word;
    reader->tail += 4;
    reader->bytes_left = offset + 4 < reader->buffer_size ? uint32_t(reader->buffer_size - offset - 4) : 0;
    reader->bits_left += 32 - n;
    return value;
}

uint32_t bit_reader_read_bit(bit_reader* reader)
{
    if (reader->bits_left > 1) {
        --reader->bits_left;
        return (reader->cache_a >> reader->bits_left) & 1u;
    }
    return bit_reader_read(reader, 1);
}

int64_t bit_reader_processed(const bit_reader* reader)
{
    if (!reader->start)
        return 0;
    return 8 * int64_t(reader->tail - reader->start) - int64_t(reader->bits_left) - 32;
}

uint32_t bit_reader_remaining(const bit_reader* reader)
{
    const int64_t left = 8 * int64_t(reader->buffer_size) - bit_reader_processed(reader);
    return left > 0 ? uint32_t(left) : 0;
}

uint32_t bit_reader_byte_align(bit_reader* reader)
{
    const uint32_t skip = uint32_t(bit_reader_processed(reader) & 7) ? 8 - uint32_t(bit_reader_processed(reader) & 7) : 0;
    bit_reader_read(reader, skip);
    return skip;
}

void bit_reader_seek(bit_reader* reader, uint32_t bit_position)
{
    if (!reader->start)
        return;
    const uint32_t word = bit_position / 32;
    const uint32_t first = word * 4;
    reader->bytes_left = first < reader->buffer_size ? reader->buffer_size - first : 0;
    reader->tail = reader->start + first;
    reader->cache_a = load_word(reader);
    reader->cache_b = load_word(reader);
    reader->tail = reader->start + first + 8;
    reader->bits_left = 32 - bit_position % 32;
}

void* codec_alloc(size_t size, size_t)
{
    void* block = std::malloc(size + 23);
    if (!block)
        return nullptr;
    const auto aligned = (reinterpret_cast<uintptr_t>(block) + 23) & ~uintptr_t(15);
    std::memcpy(reinterpret_cast<void*>(aligned - 8), &block, sizeof block);
    return reinterpret_cast<void*>(aligned);
}

void codec_free(void* pointer)
{
    if (!pointer)
        return;
    void* block = nullptr;
    std::memcpy(&block, static_cast<uint8_t*>(pointer) - 8, sizeof block);
    std::free(block);
}

uint32_t sample_rate_of_index(uint32_t index)
{
    static constexpr uint32_t rates[12] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
    return index < 12 ? rates[index] : 0;
}

uint32_t index_of_sample_rate(uint64_t rate)
{
    static constexpr uint64_t above[10] = {92016, 75131, 55425, 46008, 37565, 27712, 23003, 18782, 13855, 11501};
    for (uint32_t i = 0; i < 10; ++i)
        if (rate > above[i])
            return i;
    return rate >= 9391 ? 10 : 11;
}

uint32_t config_of_channels(uint32_t count)
{
    if (count >= 1 && count <= 6)
        return count;
    return count == 8 ? 7 : 0;
}

uint32_t channels_of_config(uint32_t config)
{
    if (config <= 6)
        return config;
    return config == 7 ? 8 : 0;
}

uint32_t config_channel_map(uint32_t header_config, uint32_t channels, uint8_t slot_table[8], bool stereo_upmix)
{
    struct layout {
        uint8_t slot[8];
        uint32_t mask;
    };
    static constexpr layout layouts[8] = {
        {{0}, 0},
        {{0}, 0x4},
        {{0, 1}, 0x3},
        {{2, 0, 1}, 0x7},
        {{2, 0, 1, 3}, 0x107},
        {{2, 0, 1, 3, 4}, 0x37},
        {{2, 0, 1, 4, 5, 3}, 0x3F},
        {{2, 0, 1, 6, 7, 4, 5, 3}, 0x63F},
    };
    const uint32_t own = config_of_channels(channels);
    const uint32_t config = header_config != 0 && header_config == own ? header_config : own;
    if (config == 0 || channels_of_config(config) != channels)
        return 0;
    for (uint32_t i = 0; i < channels; ++i)
        slot_table[i] = layouts[config].slot[i];
    if (config == 1 && stereo_upmix)
        return 0x3;
    return layouts[config].mask;
}

uint32_t pce_channel_map(const uint32_t speaker_bits[8], uint8_t slot_table[8], bool stereo_upmix)
{
    uint32_t mask = 0;
    for (int i = 0; i < 8; ++i)
        mask |= speaker_bits[i];
    if (mask == 0)
        return 0;
    uint8_t position = 0;
    for (uint32_t bit = 1; bit != 0 && bit <= mask; bit <<= 1) {
        if (!(mask & bit))
            continue;
        for (int i = 0; i < 8; ++i)
            if (speaker_bits[i] == bit)
                slot_table[i] = position;
        ++position;
    }
    if (stereo_upmix && std::popcount(mask) == 1)
        return 0x3;
    return mask;
}
