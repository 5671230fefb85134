// "WQWFOTA.xml" bytes read as the test manager reads them, then the
// questions it asks of what they hold: a mid that passes the folder-name
// check never names anything but one entry below the test folder.
#include "FOTATestConfiguration.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto configuration = FOTATestConfiguration::parse(bytes);
    if (!configuration)
        return 0;
    (void)configuration->wantsLocalPackage();
    (void)configuration->hasServerURL();
    for (const auto& device : configuration->devices) {
        const auto found = configuration->deviceFor(device.cid, device.mid);
        if (!found)
            std::abort();
        if (FOTATestConfiguration::isBareName(device.mid)
            && (device.mid.contains(QLatin1Char('/')) || device.mid.contains(QStringLiteral(".."))
                || device.mid.isEmpty()))
            std::abort();
    }
    return 0;
}
