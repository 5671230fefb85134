// AudioSpecificConfig bytes from a file: the parser in both modes, then the
// AAC core's and (when the first byte says so) the lossless core's init.
#include "aac_core.h"
#include "aac_stream_config.h"
#include "sls_core.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const auto length = uint32_t(size);
    audio_specific_config config;
    program_config pce;
    audio_specific_config_parse(data, length, &config);
    audio_specific_config_parse(data, length, &config, &pce, true);
    is_lossless_config(data, length);

    aac_core* core = aac_core_open();
    uint64_t rate = 0;
    uint8_t channels = 0;
    aac_core_init_config(core, data, length, &rate, &channels);
    aac_core_close(core);

    // The input split in two: a core configuration and a lossless one.
    if (size >= 4) {
        const uint32_t split = data[0] % (length - 1) + 1;
        const uint8_t* extensions[1] = {data + split};
        const uint32_t sizes[1] = {length - split};
        sls_core* lossless = sls_core_open();
        uint8_t bits = 0;
        sls_core_init(lossless, data, split, extensions, sizes, 1, &rate, &channels, &bits);
        sls_core_close(lossless);
    }
    return 0;
}
