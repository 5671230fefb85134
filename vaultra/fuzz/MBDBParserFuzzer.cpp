// Manifest bytes as any backup folder may hold them. The copy has no slack
// behind its last byte, so a read past the end shows at once.
#include "ParseMBDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const MBDBManifest manifest = ParseMBDB::parse(bytes);
    // Every record took at least its fixed part from the input.
    if (qsizetype(manifest.size()) * 50 > qsizetype(size))
        std::abort();
    return 0;
}
