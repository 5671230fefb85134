#pragma once
// The lossless (SLS) decoder core: checks the enhancement configuration
// against its AAC core layer and delivers packed little-endian integer PCM.
// The enhancement bit-planes are not decoded here: the output is the AAC
// core layer's decode, lossy, in 16 bits, and every frame says so
// (core_layer_only), so that no caller takes it for the lossless signal at
// the stream's word length.
#include <cstdint>

struct sls_core;

struct sls_frame_info {
    uint64_t core_bytes_consumed = 0;
    uint64_t extension_bytes_consumed = 0;
    uint64_t samples = 0;
    uint64_t sample_rate = 0;
    uint8_t channels = 0;
    uint64_t speaker_mask = 0;
    uint8_t bits_per_sample = 0;
    uint8_t error = 0;
    // 1 when the PCM is the AAC core layer alone, the enhancement not read
    // (extension_bytes_consumed 0).
    uint8_t core_layer_only = 0;
};

struct audio_specific_config;

// The configuration codes: -1 missing first configuration, -2 none given,
// -3 not a main stream, -4 core announced without its configuration, -5 the
// core's rate does not match; a parse failure passes its own code; a later
// configuration that disagrees with the first gives its position.
int sls_config_check(const uint8_t* core_config, uint32_t core_size, const uint8_t* const* extension_configs,
                     const uint32_t* extension_sizes, uint32_t count, audio_specific_config* sls,
                     audio_specific_config* core);

// The depth init reports is the one decode delivers: 16 bits while the
// output is the core layer alone (sls_core_returns_core_layer), not the
// stream's lossless word length.
sls_core* sls_core_open();
int sls_core_init(sls_core* core, const uint8_t* core_config, uint32_t core_size, const uint8_t* const* extension_configs,
                  const uint32_t* extension_sizes, uint32_t count, uint64_t* sample_rate, uint8_t* channels,
                  uint8_t* bits_per_sample);
const uint8_t* sls_core_decode(sls_core* core, sls_frame_info* info, const uint8_t* core_unit, uint32_t core_size,
                               const uint8_t* const* extension_units, const uint32_t* extension_sizes);
void sls_core_close(sls_core* core);
// True when the decode of this (initialised) stream is its AAC core layer
// alone.
bool sls_core_returns_core_layer(const sls_core* core);

inline sls_core* sls_core_create() { return sls_core_open(); }
