// Check-in reply bytes read as a JSON object and evaluated in both work
// modes, with and without an installed version; the download's reads of the
// first intent too. Whatever the bytes, the outcome is one of the statuses a
// check-in may store.
#include "FOTACheckinReply.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto reply = FOTACheckinReply::parse(bytes);
    if (!reply)
        return 0;
    for (const bool upgrade : {true, false}) {
        for (const QString& installed : {QString(), QStringLiteral("1.0.5 build"), QStringLiteral(" ")}) {
            const auto outcome = FOTACheckinReply::evaluate(*reply, upgrade, installed);
            const bool known = outcome.status == 0 || outcome.status == 1 || outcome.status == 20
                || outcome.status == 30;
            if (!known || outcome.version.isNull() || (outcome.accessFail && outcome.status != 0)
                || (outcome.status == 1 && !upgrade))
                std::abort();
        }
    }
    const QVariantMap intent = FOTACheckinReply::firstIntent(*reply);
    (void)FOTACheckinReply::extraValue(intent, QStringLiteral("promptSize")).toString();
    (void)intent.value(QStringLiteral("data_uri")).toString();
    return 0;
}
