#include "aac_stream_config.h"

#include "codec_common.h"

namespace {

bool past_end(const bit_reader& reader)
{
    return bit_reader_processed(&reader) > int64_t(reader.buffer_size) * 8;
}

uint32_t read_object_type(bit_reader* reader)
{
    const uint32_t type = bit_reader_read(reader, 5);
    return type == 31 ? 32 + bit_reader_read(reader, 6) : type;
}

// Sampling index with its 24-bit explicit rate for index 15.
void read_rate(bit_reader* reader, uint8_t& index, uint64_t& rate)
{
    index = uint8_t(bit_reader_read(reader, 4));
    if (index == 15) {
        rate = bit_reader_read(reader, 24);
        // The band tables stop at index 11: explicit rates use the nearest index.
        index = uint8_t(index_of_sample_rate(rate));
    } else {
        rate = sample_rate_of_index(index);
    }
}

// Speaker bits handed out in element order: front elements fill centre and
// the front pairs, side pairs the sides, back elements the back.
struct speaker_allocation {
    uint32_t front_pairs[2] = {speaker_front_left | speaker_front_right,
                               speaker_front_left_of_center | speaker_front_right_of_center};
    int front_pair = 0;
    bool centre_used = false;
};

int read_elements(bit_reader* reader, program_config* pce, uint32_t count, int region, speaker_allocation& allocation,
                  uint32_t& channels)
{
    for (uint32_t i = 0; i < count; ++i) {
        const bool is_cpe = bit_reader_read_bit(reader) != 0;
        const uint32_t tag = bit_reader_read(reader, 4);
        channels += is_cpe ? 2 : 1;
        uint32_t bits = 0;
        if (region == 0) {
            if (is_cpe)
                bits = allocation.front_pair < 2 ? allocation.front_pairs[allocation.front_pair++] : 0;
            else if (!allocation.centre_used) {
                bits = speaker_front_center;
                allocation.centre_used = true;
            }
        } else if (region == 1) {
            bits = is_cpe ? speaker_side_left | speaker_side_right : 0;
        } else {
            bits = is_cpe ? speaker_back_left | speaker_back_right : speaker_back_center;
        }
        if (pce) {
            if (is_cpe)
                pce->cpe_speakers[tag] |= bits;
            else
                pce->sce_speakers[tag] |= bits;
        }
    }
    return 0;
}

} // namespace

bool is_supported_object_type(uint32_t object_type)
{
    switch (object_type) {
    case 1: case 2: case 4: case 5: case 29: case 37: case 38:
        return true;
    default:
        return false;
    }
}

bool allows_implicit_sbr(uint32_t object_type)
{
    return object_type == 2 || object_type == 5 || object_type == 22;
}

int program_config_parse(bit_reader* reader, program_config* pce)
{
    program_config scratch;
    program_config* out = pce ? pce : &scratch;
    *out = program_config();
    out->element_instance_tag = uint8_t(bit_reader_read(reader, 4));
    out->object_type = uint8_t(bit_reader_read(reader, 2));
    out->sampling_index = uint8_t(bit_reader_read(reader, 4));
    const uint32_t front = bit_reader_read(reader, 4);
    const uint32_t side = bit_reader_read(reader, 4);
    const uint32_t back = bit_reader_read(reader, 4);
    const uint32_t lfe = bit_reader_read(reader, 2);
    const uint32_t assoc = bit_reader_read(reader, 3);
    const uint32_t cc = bit_reader_read(reader, 4);
    if (bit_reader_read_bit(reader))
        bit_reader_read(reader, 4);
    if (bit_reader_read_bit(reader))
        bit_reader_read(reader, 4);
    if (bit_reader_read_bit(reader))
        bit_reader_read(reader, 3);
    speaker_allocation allocation;
    uint32_t channels = 0;
    read_elements(reader, out, front, 0, allocation, channels);
    read_elements(reader, out, side, 1, allocation, channels);
    read_elements(reader, out, back, 2, allocation, channels);
    for (uint32_t i = 0; i < lfe; ++i) {
        out->lfe_speakers[bit_reader_read(reader, 4)] |= speaker_low_frequency;
        ++channels;
    }
    for (uint32_t i = 0; i < assoc; ++i)
        bit_reader_read(reader, 4);
    for (uint32_t i = 0; i < cc; ++i)
        bit_reader_read(reader, 5);
    bit_reader_byte_align(reader);
    const uint32_t comment = bit_reader_read(reader, 8);
    for (uint32_t i = 0; i < comment; ++i)
        bit_reader_read(reader, 8);
    if (past_end(*reader) || out->sampling_index >= 12 || channels == 0 || channels > 8)
        return -1;
    out->channels = uint8_t(channels);
    return 0;
}

int audio_specific_config_parse(const uint8_t* bytes, uint32_t size, audio_specific_config* config,
                                program_config* pce, bool allow_sls)
{
    if (!bytes || size == 0 || !config)
        return -1;
    *config = audio_specific_config();
    bit_reader reader;
    bit_reader_init(&reader, bytes, size);

    uint32_t object_type = read_object_type(&reader);
    read_rate(&reader, config->sampling_index, config->sample_rate);
    config->channel_config = uint8_t(bit_reader_read(&reader, 4));
    config->channel_config_signalled = config->channel_config;
    if (!is_supported_object_type(object_type) || config->sample_rate == 0 || config->channel_config > 7)
        return -1;

    if (object_type == 5 || object_type == 29) {
        config->sbr_present = 1;
        if (object_type == 29)
            config->ps_present = 1;
        const uint8_t core_index = config->sampling_index;
        read_rate(&reader, config->sampling_index, config->sample_rate);
        if (config->sampling_index == core_index)
            config->downsampled_sbr = 1;
        object_type = read_object_type(&reader);
    }
    config->object_type = uint8_t(object_type);

    if (object_type == object_type_sls || object_type == object_type_sls_non_core) {
        if (!allow_sls)
            return -1;
        config->pcm_word_length_code = uint8_t(bit_reader_read(&reader, 3));
        static constexpr uint8_t word_lengths[8] = {8, 16, 20, 24, 32, 0, 0, 0};
        config->pcm_word_length = word_lengths[config->pcm_word_length_code];
        config->aac_core_present = uint8_t(bit_reader_read_bit(&reader));
        config->lle_main_stream = uint8_t(bit_reader_read_bit(&reader));
        bit_reader_read_bit(&reader);
        config->sls_frame_length = uint8_t(bit_reader_read(&reader, 3));
        if (config->channel_config == 0) {
            if (program_config_parse(&reader, pce ? pce : &config->pce) < 0)
                return -1;
            if (!pce)
                config->channel_config = uint8_t(config_of_channels(config->pce.channels));
        }
        if (past_end(reader))
            return -1;
        return int(bit_reader_processed(&reader));
    }
    if (object_type < 1 || object_type > 4)
        return -1;
    config->frame_length_flag = uint8_t(bit_reader_read_bit(&reader));
    if (config->frame_length_flag)
        return -1;
    config->depends_on_core_coder = uint8_t(bit_reader_read_bit(&reader));
    if (config->depends_on_core_coder)
        config->core_coder_delay = uint16_t(bit_reader_read(&reader, 14));
    config->extension_flag = uint8_t(bit_reader_read_bit(&reader));
    if (config->channel_config == 0) {
        if (program_config_parse(&reader, pce ? pce : &config->pce) < 0)
            return -1;
        if (!pce)
            config->channel_config = uint8_t(config_of_channels(config->pce.channels));
    }
    if (past_end(reader))
        return -1;

    // Backward-compatible SBR and PS signalling after the core's config.
    if (config->object_type != 5 && bit_reader_remaining(&reader) >= 16) {
        if (bit_reader_peek(&reader, 11) == 0x2B7) {
            bit_reader_read(&reader, 11);
            if (read_object_type(&reader) == 5) {
                config->sbr_present = uint8_t(bit_reader_read_bit(&reader));
                if (config->sbr_present == 1) {
                    config->object_type = 5;
                    const uint8_t core_index = config->sampling_index;
                    read_rate(&reader, config->sampling_index, config->sample_rate);
                    if (config->sampling_index == core_index)
                        config->downsampled_sbr = 1;
                    if (bit_reader_remaining(&reader) >= 12 && bit_reader_peek(&reader, 11) == 0x548) {
                        bit_reader_read(&reader, 11);
                        config->ps_present = uint8_t(bit_reader_read_bit(&reader));
                    }
                }
                if (config->sbr_present == 0)
                    config->ps_present = 0;
            }
        }
    }

    if (allows_implicit_sbr(config->object_type) && config->sbr_present == flag_not_signalled) {
        if (config->sample_rate <= 24000)
            config->sample_rate *= 2;
        else
            config->downsampled_sbr = 1;
    }
    if ((config->ps_present == flag_not_signalled || config->ps_present == 1) && config->channel_config == 1)
        config->channel_config = 2;
    if (past_end(reader))
        return -1;
    return int(bit_reader_processed(&reader));
}

int parse_audio_specific_config(const uint8_t* bytes, uint32_t size, audio_specific_config* config)
{
    return audio_specific_config_parse(bytes, size, config);
}

bool is_lossless_config(const uint8_t* bytes, uint32_t size)
{
    if (!bytes || size == 0)
        return true;
    bit_reader reader;
    bit_reader_init(&reader, bytes, size);
    const uint32_t type = read_object_type(&reader);
    return type == object_type_sls || type == object_type_sls_non_core;
}

int adts_header_parse(const uint8_t* bytes, uint32_t size, adts_header* header)
{
    if (!bytes || size < 7 || !header)
        return -1;
    bit_reader reader;
    bit_reader_init(&reader, bytes, size);
    if (bit_reader_read(&reader, 12) != 0xFFF)
        return -1;
    header->id = uint8_t(bit_reader_read_bit(&reader));
    header->layer = uint8_t(bit_reader_read(&reader, 2));
    header->protection_absent = uint8_t(bit_reader_read_bit(&reader));
    header->profile = uint8_t(bit_reader_read(&reader, 2));
    header->sampling_index = uint8_t(bit_reader_read(&reader, 4));
    header->private_bit = uint8_t(bit_reader_read_bit(&reader));
    header->channel_config = uint8_t(bit_reader_read(&reader, 3));
    bit_reader_read(&reader, 4);
    header->frame_length = uint16_t(bit_reader_read(&reader, 13));
    header->buffer_fullness = uint16_t(bit_reader_read(&reader, 11));
    header->raw_blocks = uint8_t(bit_reader_read(&reader, 2));
    header->header_bytes = header->protection_absent ? 7 : 9;
    if (header->layer != 0 || header->sampling_index >= 12 || size < header->header_bytes)
        return -1;
    return 0;
}

int adif_header_parse(const uint8_t* bytes, uint32_t size, adif_header* header)
{
    if (!bytes || size < 4 || !header || bytes[0] != 'A' || bytes[1] != 'D' || bytes[2] != 'I' || bytes[3] != 'F')
        return -1;
    bit_reader reader;
    bit_reader_init(&reader, bytes, size);
    bit_reader_read(&reader, 32);
    if (bit_reader_read_bit(&reader)) {
        bit_reader_read(&reader, 32);
        bit_reader_read(&reader, 32);
        bit_reader_read(&reader, 8);
    }
    bit_reader_read(&reader, 2);
    header->bitstream_type = uint8_t(bit_reader_read_bit(&reader));
    header->bitrate = bit_reader_read(&reader, 23);
    const uint32_t programs = bit_reader_read(&reader, 4) + 1;
    for (uint32_t i = 0; i < programs; ++i) {
        if (header->bitstream_type == 0)
            bit_reader_read(&reader, 20);
        program_config scratch;
        if (program_config_parse(&reader, i == 0 ? &header->pce : &scratch) < 0)
            return -1;
    }
    bit_reader_byte_align(&reader);
    if (past_end(reader))
        return -1;
    header->header_bytes = uint32_t(bit_reader_processed(&reader) / 8);
    return 0;
}
