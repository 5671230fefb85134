#include "aac_core.h"

#include "aac_stream_config.h"
#include "codec_common.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define AAC_CORE_AVX 1
#endif

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

struct aac_core {
    aac_core_config config;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* resampler = nullptr;
    int resampler_in_rate = 0;
    int resampler_channels = 0;
    // The unit's bytes, handed to libavcodec as a reference-counted buffer
    // that comes back after each unit: a plain packet would be copied into
    // a fresh allocation by every send.
    AVBufferRef* packet_buffer = nullptr;
    float* output = nullptr;
    // The last good frame as it left the decoder, before any gain.
    float* last_good = nullptr;
    uint32_t last_good_frames = 0;
    uint8_t last_good_channels = 0;
    uint64_t last_good_mask = 0;
    conceal_state conceal;

    int8_t frame_counter = 0;
    uint8_t sampling_index = 4;
    uint8_t object_type = 2;
    uint8_t channel_config = 0;
    uint8_t adts = 0;
    uint8_t downsampled_sbr = 0;
    uint8_t implicit_sbr = flag_not_signalled;
    uint8_t stereo_upmix = flag_not_signalled;
    uint64_t output_rate = 44100;
    uint8_t output_channels = 2;
    program_config pce;
    bool initialised = false;
};

namespace {

constexpr float ramp[5] = {0.70710677f, 0.5f, 0.35355335f, 0.25f, 0.17677668f};

void release_codec(aac_core* core)
{
    avcodec_free_context(&core->codec);
    swr_free(&core->resampler);
    core->resampler_in_rate = 0;
}

// Opens libavcodec's decoder, with the AudioSpecificConfig as extradata when
// there is one (ADTS streams carry their headers in every unit).
bool open_codec(aac_core* core, const uint8_t* config, uint32_t size)
{
    release_codec(core);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    if (!codec)
        return false;
    core->codec = avcodec_alloc_context3(codec);
    if (!core->codec)
        return false;
    if (config && size > 0) {
        core->codec->extradata = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!core->codec->extradata)
            return false;
        std::memcpy(core->codec->extradata, config, size);
        core->codec->extradata_size = int(size);
    }
    core->codec->request_sample_fmt = AV_SAMPLE_FMT_FLTP;
    if (avcodec_open2(core->codec, codec, nullptr) < 0) {
        release_codec(core);
        return false;
    }
    return true;
}

// Writes a two-byte AudioSpecificConfig for streams whose header is not one.
void make_config(uint8_t out[2], uint32_t object_type, uint32_t index, uint32_t channel_config)
{
    const uint32_t bits = (object_type & 31) << 11 | (index & 15) << 7 | (channel_config & 15) << 3;
    out[0] = uint8_t(bits >> 8);
    out[1] = uint8_t(bits);
}

#if defined(AAC_CORE_AVX)
// Eight stereo frames a step where the processor has AVX (chosen at run
// time, the build targets plain x86-64): the unpacks work per 128-bit lane,
// the lane permutes put the frames back in order.
__attribute__((target("avx"))) uint32_t interleave_stereo_avx(const float* left, const float* right, float* out,
                                                              uint32_t frames)
{
    uint32_t i = 0;
    for (; i + 8 <= frames; i += 8) {
        const __m256 l = _mm256_loadu_ps(left + i);
        const __m256 r = _mm256_loadu_ps(right + i);
        const __m256 low = _mm256_unpacklo_ps(l, r);
        const __m256 high = _mm256_unpackhi_ps(l, r);
        _mm256_storeu_ps(out + 2 * i, _mm256_permute2f128_ps(low, high, 0x20));
        _mm256_storeu_ps(out + 2 * i + 8, _mm256_permute2f128_ps(low, high, 0x31));
    }
    return i;
}

bool has_avx()
{
    static const bool present = __builtin_cpu_supports("avx");
    return present;
}
#endif

// Planes into interleaved values; stereo, by far the common case, eight or
// four frames at a time.
void interleave(const AVFrame* frame, float* out, int channels, uint32_t frames)
{
    const auto plane = [frame](int c) { return reinterpret_cast<const float*>(frame->extended_data[c]); };
    if (channels == 1) {
        std::memcpy(out, plane(0), sizeof(float) * frames);
        return;
    }
    uint32_t i = 0;
    if (channels == 2) {
        const float* left = plane(0);
        const float* right = plane(1);
#if defined(AAC_CORE_AVX)
        if (has_avx())
            i = interleave_stereo_avx(left, right, out, frames);
#endif
#if defined(__SSE2__)
        for (; i + 4 <= frames; i += 4) {
            const __m128 l = _mm_loadu_ps(left + i);
            const __m128 r = _mm_loadu_ps(right + i);
            _mm_storeu_ps(out + 2 * i, _mm_unpacklo_ps(l, r));
            _mm_storeu_ps(out + 2 * i + 4, _mm_unpackhi_ps(l, r));
        }
#endif
        for (; i < frames; ++i) {
            out[2 * i] = left[i];
            out[2 * i + 1] = right[i];
        }
        return;
    }
    const float* planes[8];
    for (int c = 0; c < channels; ++c)
        planes[c] = plane(c);
    for (; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            *out++ = planes[c][i];
}

// Interleaves or resamples the decoder's frame into out; returns frames.
uint32_t take_frame(aac_core* core, const AVFrame* frame, float* out, int channels)
{
    const int rate = frame->sample_rate;
    const uint32_t frames = uint32_t(frame->nb_samples);
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
    if (uint64_t(rate) == core->output_rate) {
        const uint32_t take = std::min<uint32_t>(frames, 2048);
        if (planar)
            interleave(frame, out, channels, take);
        else
            std::memcpy(out, frame->extended_data[0], sizeof(float) * take * channels);
        return take;
    }
    if (!core->resampler || core->resampler_in_rate != rate || core->resampler_channels != channels) {
        swr_free(&core->resampler);
        AVChannelLayout layout;
        av_channel_layout_default(&layout, channels);
        if (swr_alloc_set_opts2(&core->resampler, &layout, AV_SAMPLE_FMT_FLT, int(core->output_rate), &layout,
                                AVSampleFormat(frame->format), rate, 0, nullptr) < 0
            || swr_init(core->resampler) < 0) {
            swr_free(&core->resampler);
            return 0;
        }
        core->resampler_in_rate = rate;
        core->resampler_channels = channels;
    }
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out)};
    // At most 2048 frames leave per call; the rest waits inside the resampler.
    const int made = swr_convert(core->resampler, dst, 2048, const_cast<const uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    return made > 0 ? uint32_t(made) : 0;
}

// Runs one access unit through libavcodec. false for any decode failure or a
// frame without channels.
bool decode_unit(aac_core* core, const uint8_t* data, uint64_t size)
{
    if (size > uint64_t(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return false;
    const size_t needed = size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE;
    if (!core->packet_buffer || !av_buffer_is_writable(core->packet_buffer) || core->packet_buffer->size < needed) {
        av_buffer_unref(&core->packet_buffer);
        core->packet_buffer = av_buffer_alloc(std::max<size_t>(needed, 8192));
        if (!core->packet_buffer)
            return false;
    }
    std::memcpy(core->packet_buffer->data, data, size);
    std::memset(core->packet_buffer->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    av_packet_unref(core->packet);
    core->packet->buf = core->packet_buffer;
    core->packet->data = core->packet_buffer->data;
    core->packet->size = int(size);
    const int sent = avcodec_send_packet(core->codec, core->packet);
    // Our reference back: the decoder holds its own while it needs the bytes.
    core->packet->buf = nullptr;
    av_packet_unref(core->packet);
    if (sent < 0)
        return false;
    av_frame_unref(core->frame);
    if (avcodec_receive_frame(core->codec, core->frame) < 0)
        return false;
    return core->frame->nb_samples > 0 && core->frame->ch_layout.nb_channels > 0
        && core->frame->ch_layout.nb_channels <= 8 && core->frame->sample_rate > 0;
}

} // namespace

float conceal_gain(conceal_state* state, bool frame_error)
{
    const bool repeat = state->error_1 != 0 && (state->error_2 != 0 || frame_error);
    state->error_2 = state->error_1;
    state->error_1 = frame_error ? 1 : 0;
    switch (state->state) {
    case conceal_state::normal:
        if (!repeat)
            return 1.0f;
        state->state = conceal_state::fade_out;
        state->counter = 0;
        return ramp[0];
    case conceal_state::fade_out:
        if (!repeat) {
            state->state = conceal_state::normal;
            state->counter = 0;
            return 1.0f;
        }
        if (++state->counter >= 5) {
            state->state = conceal_state::muted;
            state->counter = 0;
            return 0.0f;
        }
        return ramp[state->counter];
    case conceal_state::muted:
        if (repeat)
            return 0.0f;
        if (++state->counter >= 5) {
            state->state = conceal_state::fade_in;
            state->counter = 0;
            return ramp[4];
        }
        return 0.0f;
    case conceal_state::fade_in:
        if (repeat) {
            state->state = conceal_state::fade_out;
            state->counter = 0;
            return ramp[0];
        }
        if (++state->counter >= 5) {
            state->state = conceal_state::normal;
            state->counter = 0;
            return 1.0f;
        }
        return ramp[4 - state->counter];
    }
    return 1.0f;
}

aac_core* aac_core_open()
{
    auto* core = new (std::nothrow) aac_core;
    if (!core)
        return nullptr;
    core->packet = av_packet_alloc();
    core->frame = av_frame_alloc();
    core->output = static_cast<float*>(codec_alloc(sizeof(float) * aac_core_max_values));
    core->last_good = static_cast<float*>(codec_alloc(sizeof(float) * aac_core_max_values));
    if (!core->packet || !core->frame || !core->output || !core->last_good) {
        aac_core_close(core);
        return nullptr;
    }
    core->sampling_index = uint8_t(index_of_sample_rate(core->config.default_sample_rate));
    return core;
}

void aac_core_close(aac_core* core)
{
    if (!core)
        return;
    release_codec(core);
    av_packet_free(&core->packet);
    av_buffer_unref(&core->packet_buffer);
    av_frame_free(&core->frame);
    codec_free(core->output);
    codec_free(core->last_good);
    delete core;
}

const aac_core_config* aac_core_get_config(const aac_core* core)
{
    return core ? &core->config : nullptr;
}

int aac_core_set_config(aac_core* core, const aac_core_config* config)
{
    if (!core || !config || !is_supported_object_type(config->default_object_type) || config->default_sample_rate == 0)
        return 0;
    core->config = *config;
    if (core->config.sbr_off)
        core->config.ps_off = 1;
    return 1;
}

void aac_core_seek_reset(aac_core* core, int frame)
{
    if (!core)
        return;
    if (core->codec)
        avcodec_flush_buffers(core->codec);
    if (core->resampler) {
        swr_free(&core->resampler);
        core->resampler_in_rate = 0;
    }
    if (frame != -1)
        core->frame_counter = int8_t(std::min(frame, 127));
}

int aac_core_init_config(aac_core* core, const uint8_t* config, uint32_t size, uint64_t* sample_rate, uint8_t* channels)
{
    if (!core || !config || size < 2 || !sample_rate || !channels)
        return -1;
    audio_specific_config parsed;
    const int bits = audio_specific_config_parse(config, size, &parsed, &core->pce);
    if (bits < 0 || parsed.frame_length_flag || !is_supported_object_type(parsed.object_type))
        return -1;
    uint32_t reported = parsed.channel_config != 0 ? channels_of_config(parsed.channel_config) : core->pce.channels;
    core->stereo_upmix = core->config.ps_off ? 0 : parsed.ps_present;
    if (reported == 1 && (parsed.ps_present == flag_not_signalled || parsed.ps_present == 1))
        reported = 2;
    if (reported == 0)
        return -1;
    core->sampling_index = parsed.sampling_index;
    core->object_type = parsed.object_type;
    core->channel_config = parsed.channel_config_signalled;
    core->downsampled_sbr = parsed.downsampled_sbr;
    core->implicit_sbr = core->config.sbr_off ? 0 : parsed.sbr_present;
    if (parsed.sbr_present == 1 && !parsed.downsampled_sbr)
        core->sampling_index = uint8_t(index_of_sample_rate(parsed.sample_rate / 2));
    if (!open_codec(core, config, size))
        return -1;
    core->output_rate = parsed.sample_rate;
    core->output_channels = uint8_t(reported);
    core->initialised = true;
    *sample_rate = core->output_rate;
    *channels = core->output_channels;
    return 0;
}

int64_t aac_core_init_stream(aac_core* core, const uint8_t* stream, uint32_t size, uint64_t* sample_rate,
                             uint8_t* channels)
{
    if (!core || !sample_rate || !channels)
        return -1;
    core->sampling_index = uint8_t(index_of_sample_rate(core->config.default_sample_rate));
    core->object_type = core->config.default_object_type;
    uint64_t rate = core->config.default_sample_rate;
    uint32_t reported = 1;
    core->channel_config = 0;
    int64_t consumed = 0;
    bool with_adts = false;
    if (stream && size >= 4 && std::memcmp(stream, "ADIF", 4) == 0) {
        adif_header header;
        if (adif_header_parse(stream, size, &header) < 0)
            return -1;
        core->pce = header.pce;
        core->sampling_index = header.pce.sampling_index;
        rate = sample_rate_of_index(core->sampling_index);
        core->object_type = uint8_t(header.pce.object_type + 1);
        reported = header.pce.channels;
        core->channel_config = uint8_t(config_of_channels(reported));
        consumed = std::min<int64_t>(header.header_bytes, size);
    } else if (stream && size >= 2 && stream[0] == 0xFF && (stream[1] & 0xF0) == 0xF0) {
        adts_header header;
        if (adts_header_parse(stream, size, &header) < 0)
            return -1;
        core->adts = 1;
        with_adts = true;
        core->sampling_index = header.sampling_index;
        rate = sample_rate_of_index(header.sampling_index);
        core->object_type = uint8_t(header.profile + 1);
        core->channel_config = header.channel_config;
        reported = header.channel_config > 6 ? 2 : header.channel_config;
    }
    if (!core->config.ps_off) {
        core->stereo_upmix = flag_not_signalled;
        if (reported == 1)
            reported = 2;
    }
    if (!core->config.sbr_off) {
        core->implicit_sbr = flag_not_signalled;
        if (allows_implicit_sbr(core->object_type)) {
            if (rate <= 24000) {
                rate *= 2;
                core->downsampled_sbr = 0;
            } else {
                core->downsampled_sbr = 1;
            }
        } else if (rate > 24000) {
            core->downsampled_sbr = 1;
        }
    }
    if (!is_supported_object_type(core->object_type) || core->object_type > 4 || reported == 0)
        return -1;
    uint8_t config[2];
    make_config(config, core->object_type, core->sampling_index, core->channel_config ? core->channel_config : 1);
    if (!open_codec(core, with_adts ? nullptr : config, with_adts ? 0 : 2))
        return -1;
    core->output_rate = rate;
    core->output_channels = uint8_t(reported);
    core->initialised = true;
    *sample_rate = rate;
    *channels = uint8_t(reported);
    return consumed;
}

const float* aac_core_decode(aac_core* core, aac_frame_info* info, const uint8_t* data, uint64_t size)
{
    return aac_core_decode_into(core, info, data, size, nullptr, 0);
}

const float* aac_core_decode_into(aac_core* core, aac_frame_info* info, const uint8_t* data, uint64_t size,
                                  float* buffer, uint64_t capacity)
{
    if (!info)
        return nullptr;
    *info = aac_frame_info();
    if (!core || !data || size == 0)
        return nullptr;
    if (!core->initialised || !core->codec) {
        info->error = aac_frame_failed;
        return nullptr;
    }
    float* out = core->output;
    uint64_t out_capacity = sizeof(float) * aac_core_max_values;
    const bool own_output = !buffer && !capacity;
    if (!own_output) {
        out = buffer;
        out_capacity = capacity;
    }
    if (!out) {
        info->error = aac_frame_failed;
        return nullptr;
    }

    uint64_t unit_size = size;
    uint64_t payload = 0;
    bool good = true;
    if (core->adts) {
        adts_header header;
        if (adts_header_parse(data, uint32_t(std::min<uint64_t>(size, UINT32_MAX)), &header) < 0) {
            good = false;
        } else if (header.frame_length > size || header.frame_length < header.header_bytes) {
            info->error = aac_frame_incomplete;
            return nullptr;
        } else {
            unit_size = header.frame_length;
            payload = header.header_bytes;
        }
    }
    // A block that opens with its END element holds no channel.
    if (good && unit_size > payload && (data[payload] >> 5) == 7)
        good = false;
    if (good)
        good = decode_unit(core, data, unit_size);
    info->bytes_consumed = unit_size;

    if (!good && core->frame_counter == 0) {
        info->error = aac_frame_failed;
        return nullptr;
    }

    uint32_t frames = 0;
    uint32_t channels = 0;
    uint64_t mask = 0;
    if (good) {
        const AVFrame* frame = core->frame;
        const int decoded_channels = frame->ch_layout.nb_channels;
        channels = uint32_t(decoded_channels);
        const bool upmix = decoded_channels == 1 && core->stereo_upmix != 0;
        const uint64_t needed = sizeof(float) * 2048 * uint64_t(upmix ? 2 : channels);
        if (out_capacity < needed) {
            info->error = aac_frame_failed;
            return nullptr;
        }
        frames = take_frame(core, frame, core->last_good, decoded_channels);
        if (upmix) {
            for (uint32_t i = frames; i-- > 0;)
                core->last_good[2 * i] = core->last_good[2 * i + 1] = core->last_good[i];
            channels = 2;
        }
        uint8_t slot_table[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        if (core->channel_config == 0 && frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
            mask = frame->ch_layout.u.mask & 0x7FF;
        if (mask == 0)
            mask = config_channel_map(core->channel_config, uint32_t(decoded_channels), slot_table, upmix);
        core->last_good_frames = frames;
        core->last_good_channels = uint8_t(channels);
        core->last_good_mask = mask;
        info->ps_used = frame->ch_layout.nb_channels == 2 && core->output_channels == 2 && core->channel_config == 1;
        const uint64_t core_rate = sample_rate_of_index(core->sampling_index);
        if (uint64_t(frame->sample_rate) > core_rate)
            info->sbr_mode = core->output_rate == core_rate ? 2 : 1;
        else if (core->output_rate > core_rate)
            info->sbr_mode = 3;
        info->object_type = info->sbr_mode ? 5 : core->object_type;
    } else {
        info->error = aac_frame_concealed;
        frames = core->last_good_frames;
        channels = core->last_good_channels;
        mask = core->last_good_mask;
        info->object_type = core->object_type;
    }

    const float gain = conceal_gain(&core->conceal, !good);
    const size_t values = size_t(frames) * channels;
    if (uint64_t(values) * sizeof(float) > out_capacity) {
        info->error = aac_frame_failed;
        return nullptr;
    }
    // At full gain the last good frame is the output: lent as it stands
    // (until the next call) rather than copied, unless the caller gave a
    // buffer of its own.
    if (gain == 1.0f && own_output)
        out = core->last_good;
    else if (gain == 1.0f)
        std::memcpy(out, core->last_good, values * sizeof(float));
    else
        for (size_t i = 0; i < values; ++i)
            out[i] = core->last_good[i] * gain;

    info->channels = uint8_t(channels);
    info->samples = values;
    info->sample_rate = core->output_rate;
    info->speaker_mask = mask;
    if (core->frame_counter == 0) {
        core->frame_counter = 1;
        info->samples = 0;
    }
    return out;
}

void aac_core_set_output(aac_core* core, uint64_t sample_rate, uint8_t channels)
{
    if (!core)
        return;
    core->output_rate = sample_rate;
    core->output_channels = channels;
    core->stereo_upmix = 0;
}
