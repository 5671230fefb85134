// A card file as another program may have left it in the address book's
// folder: read into a person or refused with a reason, and a person read
// is written out and read back.
#include "ABPerson.h"
#include "ABVCard.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    QDateTime rev;
    const auto person = ABVCard::read(bytes, QStringLiteral("fallback"), &rev, &error);
    if (!person) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray written = ABVCard::write(*person, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    // What the reader gave, the writer writes as a card the reader takes,
    // unless a kept line of the input was already at a bound.
    QString again;
    if (!ABVCard::read(written, QStringLiteral("fallback"), &rev, &again) && !again.contains(QLatin1String("more than"))
        && !again.contains(QLatin1String("longer than")) && !again.contains(QLatin1String("larger than")))
        std::abort();
    return 0;
}
