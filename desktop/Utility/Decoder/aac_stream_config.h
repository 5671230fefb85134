#pragma once
// What an AAC or lossless stream says about itself: the AudioSpecificConfig
// of an MP4 track, the header of an ADTS frame, the ADIF header of a raw
// stream and the program configuration that may ride inside them.
#include <cstdint>

struct bit_reader;

struct program_config {
    uint8_t element_instance_tag = 0;
    uint8_t object_type = 0;
    uint8_t sampling_index = 0;
    uint8_t channels = 0;
    // Speaker bit of each element by its instance tag.
    uint32_t sce_speakers[16] = {};
    uint32_t lfe_speakers[16] = {};
    uint32_t cpe_speakers[16] = {};
};

// Value of the SBR and PS present flags when the stream does not say.
constexpr uint8_t flag_not_signalled = 255;

struct audio_specific_config {
    uint8_t object_type = 0;
    uint8_t sampling_index = 0;
    uint64_t sample_rate = 0;
    uint8_t channel_config = 0;
    uint8_t channel_config_signalled = 0;
    uint8_t frame_length_flag = 0;
    uint8_t depends_on_core_coder = 0;
    uint16_t core_coder_delay = 0;
    uint8_t extension_flag = 0;
    uint8_t sbr_present = flag_not_signalled;
    uint8_t downsampled_sbr = 0;
    uint8_t ps_present = flag_not_signalled;
    // Lossless (object types 37 and 38) only.
    uint8_t pcm_word_length_code = 0;
    uint8_t pcm_word_length = 0;
    uint8_t aac_core_present = 0;
    uint8_t lle_main_stream = 0;
    uint8_t sls_frame_length = 0;
    program_config pce;
};

constexpr uint8_t object_type_sls = 37;
constexpr uint8_t object_type_sls_non_core = 38;

bool is_supported_object_type(uint32_t object_type);
bool allows_implicit_sbr(uint32_t object_type);

// Parses bytes as an AudioSpecificConfig. pce receives a program
// configuration (channel configuration 0) when given; without it the element
// is read past and its channel count becomes a configuration. Lossless
// configurations are read only when allow_sls is set. Returns the number of
// bits read, or a negative value.
int audio_specific_config_parse(const uint8_t* bytes, uint32_t size, audio_specific_config* config,
                                program_config* pce = nullptr, bool allow_sls = false);
int parse_audio_specific_config(const uint8_t* bytes, uint32_t size, audio_specific_config* config);

// Object type 37 or 38; a missing configuration counts as lossless.
bool is_lossless_config(const uint8_t* bytes, uint32_t size);

// Reads a program_config_element at the reader's position; 0 or negative.
int program_config_parse(bit_reader* reader, program_config* pce);

struct adts_header {
    uint8_t id = 0;
    uint8_t layer = 0;
    uint8_t protection_absent = 0;
    uint8_t profile = 0;
    uint8_t sampling_index = 0;
    uint8_t private_bit = 0;
    uint8_t channel_config = 0;
    uint16_t frame_length = 0;
    uint16_t buffer_fullness = 0;
    uint8_t raw_blocks = 0;
    uint8_t header_bytes = 0;
};

// Reads the ADTS header at the start of bytes: 0, or -1 when there is no
// sync word, the layer is not 0, the index is 12 or above or bytes end early.
int adts_header_parse(const uint8_t* bytes, uint32_t size, adts_header* header);

struct adif_header {
    uint8_t bitstream_type = 0;
    uint32_t bitrate = 0;
    program_config pce;
    uint32_t header_bytes = 0;
};

// Reads an ADIF header (bytes start with "ADIF"): 0, or -1.
int adif_header_parse(const uint8_t* bytes, uint32_t size, adif_header* header);
