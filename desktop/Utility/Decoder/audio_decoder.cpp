#include "audio_decoder.h"

#include "aac_core.h"
#include "sls_core.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

class aac_decoder final : public audio_decoder
{
public:
    aac_decoder(bool from_stream, const uint8_t* config, uint32_t size, audio_decoder_params& params)
        : m_from_stream(from_stream), m_config(config, config + (config ? size : 0))
    {
        open();
        params.channels = m_channels;
        params.sample_rate = uint32_t(m_sample_rate);
        params.bits_per_sample = 16;
    }
    ~aac_decoder() override { cleanup(); }

    bool decode(const uint8_t* data, uint32_t size, decoded_block& block) override
    {
        if (!m_core)
            open();
        aac_frame_info info;
        const float* samples = aac_core_decode(m_core, &info, data, size);
        if (info.error == aac_frame_failed)
            throw exception_mpeg();
        block.samples = samples;
        block.sample_count = uint32_t(info.samples);
        block.channels = info.channels;
        block.sample_rate = uint32_t(info.sample_rate);
        return true;
    }
    bool decode_ext(const uint8_t* data, uint32_t size, const uint8_t* const*, const uint32_t*, uint32_t,
                    decoded_block& block) override
    {
        return decode(data, size, block);
    }
    uint32_t get_preroll() override { return 32; }
    void reset() override { cleanup(); }

private:
    void open()
    {
        m_core = aac_core_open();
        if (!m_core)
            throw std::bad_alloc();
        const uint8_t* bytes = m_config.empty() ? nullptr : m_config.data();
        const auto size = uint32_t(m_config.size());
        const int64_t result = m_from_stream ? aac_core_init_stream(m_core, bytes, size, &m_sample_rate, &m_channels)
                                             : aac_core_init_config(m_core, bytes, size, &m_sample_rate, &m_channels);
        if (result < 0) {
            cleanup();
            throw exception_mpeg_init();
        }
    }
    void cleanup()
    {
        aac_core_close(m_core);
        m_core = nullptr;
    }

    aac_core* m_core = nullptr;
    bool m_from_stream;
    std::vector<uint8_t> m_config;
    uint64_t m_sample_rate = 0;
    uint8_t m_channels = 0;
};

class sls_decoder final : public audio_decoder
{
public:
    sls_decoder(const uint8_t* config, uint32_t size, const uint8_t* const* extensions, const uint32_t* sizes,
                uint32_t count, audio_decoder_params& params)
    {
        if (!config || !extensions || !sizes)
            throw exception_mpeg();
        m_config.assign(config, config + size);
        for (uint32_t i = 0; i < count; ++i) {
            m_sizes.push_back(sizes[i]);
            m_extensions.emplace_back(extensions[i], extensions[i] + (extensions[i] ? sizes[i] : 0));
        }
        open();
        params.channels = m_channels;
        params.sample_rate = uint32_t(m_sample_rate);
        params.bits_per_sample = m_bits;
        params.core_layer_only = sls_core_returns_core_layer(m_core);
    }
    ~sls_decoder() override { cleanup(); }

    bool decode(const uint8_t*, uint32_t, decoded_block&) override { throw exception_mpeg(); }
    bool decode_ext(const uint8_t* data, uint32_t size, const uint8_t* const* extensions, const uint32_t* sizes,
                    uint32_t, decoded_block& block) override
    {
        if (!m_core)
            open();
        sls_frame_info info;
        const uint8_t* pcm = sls_core_decode(m_core, &info, data, size, extensions, sizes);
        if (info.error != 0)
            throw exception_mpeg();
        const auto n = uint32_t(info.samples);
        if (n > 0 && pcm) {
            if (m_floats.size() < n)
                m_floats.resize(n);
            float* out = m_floats.data();
            switch (m_bits) {
            case 8:
                for (uint32_t i = 0; i < n; ++i)
                    out[i] = float(int(pcm[i]) - 128) * (1.0f / 128);
                break;
            case 16:
                for (uint32_t i = 0; i < n; ++i)
                    out[i] = float(int16_t(uint16_t(pcm[2 * i] | pcm[2 * i + 1] << 8))) * (1.0f / 32768);
                break;
            default:
                for (uint32_t i = 0; i < n; ++i) {
                    const int32_t v = int32_t(pcm[3 * i]) | int32_t(pcm[3 * i + 1]) << 8
                        | int32_t(int8_t(pcm[3 * i + 2])) * 65536;
                    out[i] = float(v) * (1.0f / 8388608);
                }
                break;
            }
        }
        block.samples = n > 0 ? m_floats.data() : nullptr;
        block.sample_count = n;
        block.channels = info.channels;
        block.sample_rate = uint32_t(info.sample_rate);
        return true;
    }
    uint32_t get_preroll() override { return 32; }
    void reset() override
    {
        cleanup();
        m_floats.clear();
        m_floats.shrink_to_fit();
    }

private:
    void open()
    {
        m_core = sls_core_open();
        if (!m_core)
            throw std::bad_alloc();
        std::vector<const uint8_t*> extensions;
        for (const auto& e : m_extensions)
            extensions.push_back(e.empty() ? nullptr : e.data());
        if (sls_core_init(m_core, m_config.empty() ? nullptr : m_config.data(), uint32_t(m_config.size()),
                          extensions.data(), m_sizes.data(), uint32_t(m_sizes.size()), &m_sample_rate, &m_channels,
                          &m_bits) < 0) {
            cleanup();
            throw exception_mpeg_init();
        }
    }
    void cleanup()
    {
        sls_core_close(m_core);
        m_core = nullptr;
    }

    sls_core* m_core = nullptr;
    std::vector<uint8_t> m_config;
    std::vector<std::vector<uint8_t>> m_extensions;
    std::vector<uint32_t> m_sizes;
    std::vector<float> m_floats;
    uint64_t m_sample_rate = 0;
    uint8_t m_channels = 0;
    uint8_t m_bits = 0;
};

void set_error(char* error, const char* text)
{
    if (!error)
        return;
    std::strncpy(error, text ? text : "", decoder_error_size);
    error[decoder_error_size - 1] = 0;
}

// Runs one operation and turns its failure into a result code and text.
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

} // namespace

audio_decoder* audio_decoder_make(uint32_t codec, const uint8_t* config, uint32_t size,
                                  const uint8_t* const* extension_configs, const uint32_t* extension_sizes,
                                  uint32_t extension_count, audio_decoder_params& params)
{
    switch (codec) {
    case 0x40: case 0x66: case 0x67: case 0x68:
        return new aac_decoder(false, config, size, params);
    case codec_lossless_over_aac:
        return new sls_decoder(config, size, extension_configs, extension_sizes, extension_count, params);
    default:
        throw exception_mpeg_unsupported_format();
    }
}

audio_decoder* audio_decoder_make_from_stream(const uint8_t* stream, uint32_t size, audio_decoder_params& params)
{
    return new aac_decoder(true, stream, size, params);
}

uint32_t aac_decoder_create(audio_decoder_handle* handle, uint32_t object_type_indication, const uint8_t* config,
                            uint32_t size, char* error)
{
    return guarded(error, [&] {
        audio_decoder_params params;
        *handle = audio_decoder_make(object_type_indication, config, size, nullptr, nullptr, 0, params);
        return decoder_ok;
    });
}

uint32_t aac_decoder_create_from_stream(audio_decoder_handle* handle, const uint8_t* stream, uint32_t size, char* error)
{
    return guarded(error, [&] {
        audio_decoder_params params;
        *handle = audio_decoder_make_from_stream(stream, size, params);
        return decoder_ok;
    });
}

uint32_t sls_decoder_create(audio_decoder_handle* handle, uint32_t core_object_type_indication, const uint8_t* core_config,
                            uint32_t core_size, const uint8_t* const* extension_configs, const uint32_t* extension_sizes,
                            uint32_t extension_count, char* error)
{
    return guarded(error, [&] {
        audio_decoder_params params;
        *handle = audio_decoder_make(0xFF00 + core_object_type_indication, core_config, core_size, extension_configs,
                                     extension_sizes, extension_count, params);
        return decoder_ok;
    });
}

void aac_decoder_destroy(audio_decoder_handle handle)
{
    try {
        delete handle;
    } catch (...) {
    }
}

void sls_decoder_destroy(audio_decoder_handle handle)
{
    aac_decoder_destroy(handle);
}

uint32_t aac_decoder_decode(audio_decoder_handle handle, const uint8_t* data, uint32_t size, decoded_block* block,
                            char* error)
{
    return guarded(error, [&] {
        if (!handle || !block)
            throw exception_bug_check();
        return handle->decode(data, size, *block) ? decoder_ok : decoder_end;
    });
}

uint32_t sls_decoder_decode(audio_decoder_handle handle, const uint8_t* data, uint32_t size,
                            const uint8_t* const* extensions, const uint32_t* extension_sizes, uint32_t extension_count,
                            decoded_block* block, char* error)
{
    return guarded(error, [&] {
        if (!handle || !block)
            throw exception_bug_check();
        return handle->decode_ext(data, size, extensions, extension_sizes, extension_count, *block) ? decoder_ok
                                                                                                      : decoder_end;
    });
}

uint32_t aac_decoder_get_preroll(audio_decoder_handle handle)
{
    if (!handle)
        return 0xFFFFFFFF;
    try {
        return handle->get_preroll();
    } catch (...) {
        return 0xFFFFFFFF;
    }
}

uint32_t sls_decoder_get_preroll(audio_decoder_handle handle)
{
    return aac_decoder_get_preroll(handle);
}

uint32_t aac_decoder_reset(audio_decoder_handle handle, char* error)
{
    return guarded(error, [&] {
        if (!handle)
            throw exception_bug_check();
        handle->reset();
        return decoder_ok;
    });
}

uint32_t sls_decoder_reset(audio_decoder_handle handle, char* error)
{
    return aac_decoder_reset(handle, error);
}

// The MP4 family's guard lives beside its object (mp4_decoder_impl.cpp).
