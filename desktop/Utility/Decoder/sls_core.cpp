#include "sls_core.h"

#include "aac_core.h"
#include "aac_stream_config.h"
#include "codec_common.h"

#include <cmath>
#include <new>

struct sls_core {
    aac_core* layer = nullptr;
    uint8_t* output = nullptr;
    uint32_t frame_factor = 1;
    uint32_t word_length = 0;
    uint32_t channels = 0;
    uint64_t sample_rate = 0;
    bool core_present = false;
    bool initialised = false;
};

namespace {

// 8 channels × 2048 × 4 samples of 3 bytes at most.
constexpr size_t output_capacity = 8 * 1024 * 4 * 3;
// The depth of the core layer's decode, as the AAC decoder delivers it.
constexpr uint32_t core_layer_bits = 16;

} // namespace

int sls_config_check(const uint8_t* core_config, uint32_t core_size, const uint8_t* const* extension_configs,
                     const uint32_t* extension_sizes, uint32_t count, audio_specific_config* sls,
                     audio_specific_config* core)
{
    if (!extension_configs || !extension_sizes || (count > 0 && (!extension_configs[0] || extension_sizes[0] == 0)))
        return -1;
    if (count == 0)
        return -2;
    const int parsed = audio_specific_config_parse(extension_configs[0], extension_sizes[0], sls, nullptr, true);
    if (parsed < 0)
        return parsed;
    if (sls->object_type != object_type_sls && sls->object_type != object_type_sls_non_core)
        return -1;
    if (sls->lle_main_stream == 0)
        return -3;
    const uint64_t factor = uint64_t(1) << sls->sls_frame_length;
    if (sls->aac_core_present) {
        if (!core_config || core_size == 0)
            return -4;
        const int core_parsed = audio_specific_config_parse(core_config, core_size, core);
        if (core_parsed < 0)
            return core_parsed;
        if (sample_rate_of_index(core->sampling_index) != sls->sample_rate / factor)
            return -5;
    } else {
        *core = audio_specific_config();
        core->object_type = 2;
        core->sampling_index = uint8_t(index_of_sample_rate(sls->sample_rate / factor));
    }
    for (uint32_t i = 1; i < count; ++i) {
        audio_specific_config other;
        if (!extension_configs[i] || audio_specific_config_parse(extension_configs[i], extension_sizes[i], &other, nullptr, true) < 0)
            return int(i);
        if (other.aac_core_present != sls->aac_core_present || other.sls_frame_length != sls->sls_frame_length
            || other.pcm_word_length_code != sls->pcm_word_length_code)
            return int(i);
    }
    return 0;
}

sls_core* sls_core_open()
{
    auto* core = new (std::nothrow) sls_core;
    if (!core)
        return nullptr;
    core->output = static_cast<uint8_t*>(codec_alloc(output_capacity));
    if (!core->output) {
        delete core;
        return nullptr;
    }
    return core;
}

void sls_core_close(sls_core* core)
{
    if (!core)
        return;
    aac_core_close(core->layer);
    codec_free(core->output);
    delete core;
}

int sls_core_init(sls_core* core, const uint8_t* core_config, uint32_t core_size, const uint8_t* const* extension_configs,
                  const uint32_t* extension_sizes, uint32_t count, uint64_t* sample_rate, uint8_t* channels,
                  uint8_t* bits_per_sample)
{
    if (!core || !sample_rate || !channels || !bits_per_sample)
        return -1;
    audio_specific_config sls;
    audio_specific_config layer;
    const int checked = sls_config_check(core_config, core_size, extension_configs, extension_sizes, count, &sls, &layer);
    if (checked < 0)
        return checked;
    // Factors above 4 do not fit the sample store, and 32-bit words have no
    // output format.
    if (sls.sls_frame_length > 2 || sls.pcm_word_length == 0 || sls.pcm_word_length == 32)
        return -1;
    const uint32_t channel_count = sls.channel_config ? channels_of_config(sls.channel_config) : 0;
    if (channel_count == 0)
        return -1;
    core->frame_factor = 1u << sls.sls_frame_length;
    core->word_length = sls.pcm_word_length;
    core->channels = channel_count;
    core->sample_rate = sls.sample_rate;
    core->core_present = sls.aac_core_present != 0;
    if (core->core_present) {
        aac_core_close(core->layer);
        core->layer = aac_core_open();
        if (!core->layer)
            return -1;
        uint64_t layer_rate = 0;
        uint8_t layer_channels = 0;
        if (aac_core_init_config(core->layer, core_config, core_size, &layer_rate, &layer_channels) < 0)
            return -1;
        aac_core_set_output(core->layer, core->sample_rate, uint8_t(channel_count));
    }
    core->initialised = true;
    *sample_rate = core->sample_rate;
    *channels = uint8_t(channel_count);
    *bits_per_sample = uint8_t(sls_core_returns_core_layer(core) ? core_layer_bits : core->word_length);
    return checked;
}

bool sls_core_returns_core_layer(const sls_core* core)
{
    // The enhancement is never decoded: with a core layer, that is the
    // output.
    return core && core->initialised && core->core_present;
}

const uint8_t* sls_core_decode(sls_core* core, sls_frame_info* info, const uint8_t* core_unit, uint32_t core_size,
                               const uint8_t* const* extension_units, const uint32_t* extension_sizes)
{
    if (!info)
        return nullptr;
    *info = sls_frame_info();
    if (!core || !extension_units || !extension_sizes)
        return nullptr;
    if (!core->initialised || !core->core_present) {
        // Streams without a core layer need the bit-planes alone.
        info->error = 1;
        return nullptr;
    }
    if (!core_unit || core_size == 0)
        return nullptr;
    aac_frame_info frame;
    const float* pcm = aac_core_decode(core->layer, &frame, core_unit, core_size);
    if (!pcm || frame.error == aac_frame_failed || frame.error == aac_frame_incomplete) {
        info->error = 1;
        return nullptr;
    }
    info->core_bytes_consumed = frame.bytes_consumed;
    // The enhancement is not read: its bytes do not count, and the lossy
    // core goes out at its own depth, not padded to the lossless one.
    info->extension_bytes_consumed = 0;
    info->core_layer_only = 1;
    const uint32_t depth = core_layer_bits;
    const uint32_t bytes = depth / 8;
    const double scale = double(1u << (depth - 1));
    const double high = scale - 1;
    const uint64_t values = frame.samples;
    if (values * bytes > output_capacity) {
        info->error = 1;
        return nullptr;
    }
    uint8_t* out = core->output;
    for (uint64_t i = 0; i < values; ++i) {
        double x = std::nearbyint(double(pcm[i]) * scale);
        if (!(x == x))
            x = 0;
        const int32_t v = int32_t(x < -scale ? -scale : x > high ? high : x);
        *out++ = uint8_t(v);
        *out++ = uint8_t(v >> 8);
    }
    info->samples = values;
    info->channels = frame.channels;
    info->sample_rate = core->sample_rate;
    info->speaker_mask = frame.speaker_mask;
    info->bits_per_sample = uint8_t(depth);
    return core->output;
}
