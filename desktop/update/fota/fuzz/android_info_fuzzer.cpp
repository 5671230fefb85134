// A package's "android-info.txt" as a package from anywhere may carry it:
// the first line of the input is the phone's CID, the second its MID, the
// rest the file, matched with the CID accepted in advance or not (the
// first byte's low bit); then the CID line as a wildcard pattern against
// the MID.
#include "FlashOutputAnalysis.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool cidInAdvance = data[0] & 1;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype first = input.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : input.indexOf('\n', first + 1);
    if (second < 0)
        return 0;
    const QString cid = QString::fromUtf8(input.left(first));
    const QString mid = QString::fromUtf8(input.mid(first + 1, second - first - 1));
    FlashOutputAnalysis::androidInfoAccepts(input.mid(second + 1), cid, mid, cidInAdvance);
    FlashOutputAnalysis::likeMatch(cid, mid);
    return 0;
}
