#pragma once
// The AAC decoder core: access units of AAC Main, LC and LTP (with SBR and
// PS) in, interleaved float PCM out. The stream configuration, the implicit
// SBR and mono upmix decisions, channel placement, the silent first frame and
// concealment are ours; the raw data blocks are decoded by libavcodec's
// native AAC decoder, resampled to the announced rate where it differs.
#include <cstdint>

struct aac_core;

struct aac_core_config {
    uint8_t default_object_type = 2;
    uint64_t default_sample_rate = 44100;
    uint8_t sbr_off = 0;
    uint8_t ps_off = 0;
};

enum aac_frame_error : uint8_t {
    aac_frame_ok = 0,
    aac_frame_failed = 1,
    aac_frame_incomplete = 2,
    aac_frame_concealed = 3,
};

struct aac_frame_info {
    uint64_t bytes_consumed = 0;
    uint64_t samples = 0;
    uint8_t channels = 0;
    uint8_t error = 0;
    uint64_t sample_rate = 0;
    uint8_t object_type = 2;
    uint64_t speaker_mask = 0;
    uint8_t sbr_mode = 0;
    uint8_t ps_used = 0;
};

// Every frame's output fits 8 channels of 2048 samples.
constexpr uint32_t aac_core_max_values = 8 * 2048;

aac_core* aac_core_open();
int aac_core_init_config(aac_core* core, const uint8_t* config, uint32_t size, uint64_t* sample_rate, uint8_t* channels);
int64_t aac_core_init_stream(aac_core* core, const uint8_t* stream, uint32_t size, uint64_t* sample_rate,
                             uint8_t* channels);
// The frame's values, in the core's memory and good until the next call on
// the core, or in the caller's buffer for aac_core_decode_into.
const float* aac_core_decode(aac_core* core, aac_frame_info* info, const uint8_t* data, uint64_t size);
const float* aac_core_decode_into(aac_core* core, aac_frame_info* info, const uint8_t* data, uint64_t size,
                                  float* buffer, uint64_t capacity);
void aac_core_close(aac_core* core);

const aac_core_config* aac_core_get_config(const aac_core* core);
int aac_core_set_config(aac_core* core, const aac_core_config* config);
void aac_core_seek_reset(aac_core* core, int frame);

// The gain of a channel under concealment, one call per frame.
struct conceal_state {
    enum phase : uint8_t { normal, fade_out, muted, fade_in };
    uint8_t error_1 = 0;
    uint8_t error_2 = 0;
    phase state = normal;
    uint8_t counter = 0;
};
float conceal_gain(conceal_state* state, bool frame_error);

inline aac_core* aac_core_create() { return aac_core_open(); }

// For the lossless core's AAC layer: the rate and channel count its PCM
// leaves at, whatever the configuration announced.
void aac_core_set_output(aac_core* core, uint64_t sample_rate, uint8_t channels);
