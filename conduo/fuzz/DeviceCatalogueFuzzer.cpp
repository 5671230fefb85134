// The device catalogue as an update or a damaged disk may leave it: plain
// or enciphered bytes read into the product dictionary, or refused with a
// reason.
#include "PCDeviceXml.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The key list is a setting: read from a configuration folder of the
    // run's own, never the user's.
    static const QTemporaryDir configuration;
    static const bool configured = qputenv("XDG_CONFIG_HOME", configuration.path().toUtf8());
    (void)configured;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<QVariantMap> catalogue = PCDeviceXml::parse(bytes, &error);
    if (!catalogue && error.isEmpty())
        std::abort();
    return 0;
}
