#pragma once
// Primitives shared by the AAC and lossless decoder cores: an MSB-first bit
// reader, the 16-byte aligned allocator, sampling-rate indices, channel
// configurations and the maps that put decoded channels into WAVE order.
#include <cstddef>
#include <cstdint>

struct bit_reader {
    uint32_t cache_a = 0;
    uint32_t cache_b = 0;
    uint32_t bits_left = 0;
    uint32_t bytes_left = 0;
    uint32_t buffer_size = 0;
    const uint8_t* start = nullptr;
    const uint8_t* tail = nullptr;
};

void bit_reader_init(bit_reader* reader, const uint8_t* buffer, uint32_t size);
uint32_t bit_reader_read(bit_reader* reader, uint32_t n);
uint32_t bit_reader_peek(const bit_reader* reader, uint32_t n);
uint32_t bit_reader_read_bit(bit_reader* reader);
int64_t bit_reader_processed(const bit_reader* reader);
uint32_t bit_reader_remaining(const bit_reader* reader);
uint32_t bit_reader_byte_align(bit_reader* reader);
void bit_reader_seek(bit_reader* reader, uint32_t bit_position);

void* codec_alloc(size_t size, size_t alignment = 16);
void codec_free(void* pointer);

uint32_t sample_rate_of_index(uint32_t index);
uint32_t index_of_sample_rate(uint64_t rate);
uint32_t config_of_channels(uint32_t count);
uint32_t channels_of_config(uint32_t config);

// WAVE channel-mask bits.
enum speaker_bit : uint32_t {
    speaker_front_left = 0x1,
    speaker_front_right = 0x2,
    speaker_front_center = 0x4,
    speaker_low_frequency = 0x8,
    speaker_back_left = 0x10,
    speaker_back_right = 0x20,
    speaker_front_left_of_center = 0x40,
    speaker_front_right_of_center = 0x80,
    speaker_back_center = 0x100,
    speaker_side_left = 0x200,
    speaker_side_right = 0x400,
};

// slot_table: 8 entries, slot[i] = interleaved output position of decoded channel i.
uint32_t config_channel_map(uint32_t header_config, uint32_t channels, uint8_t slot_table[8], bool stereo_upmix);
uint32_t pce_channel_map(const uint32_t speaker_bits[8], uint8_t slot_table[8], bool stereo_upmix);
