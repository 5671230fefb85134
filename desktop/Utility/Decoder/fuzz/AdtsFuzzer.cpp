// Raw AAC stream bytes: the ADTS and ADIF header readers, then the AAC core
// initialised from the stream and fed its frames.
#include "aac_core.h"
#include "aac_stream_config.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    const auto length = uint32_t(size);
    adts_header adts;
    adts_header_parse(data, length, &adts);
    adif_header adif;
    adif_header_parse(data, length, &adif);

    aac_core* core = aac_core_open();
    uint64_t rate = 0;
    uint8_t channels = 0;
    const int64_t skip = aac_core_init_stream(core, data, length, &rate, &channels);
    if (skip >= 0) {
        uint64_t at = uint64_t(skip);
        for (int frame = 0; frame < 16 && at < size; ++frame) {
            aac_frame_info info;
            aac_core_decode(core, &info, data + at, size - at);
            if (info.bytes_consumed == 0)
                break;
            at += info.bytes_consumed;
        }
    }
    aac_core_close(core);
    return 0;
}
