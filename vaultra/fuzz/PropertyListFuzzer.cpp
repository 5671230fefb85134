// Property-list bytes as a backup, a browser profile or a library file may
// hold them, in either form: the readers end with a value or an error, and
// a value stays within the reader's bounds. What is read is written out
// again, as the engine writes its own lists.
#include "PropertyList.h"
#include "PropertyListReader.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Values and depth of a result, walked as a caller walks it; the walk
// stops past the budget, which a result never reaches.
void walk(const QVariant& value, int depth, qint64& values, qint64 budget)
{
    if (++values > budget || depth > PropertyListReader::maxDepth + 1)
        std::abort();
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            walk(item, depth + 1, values, budget);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.key().contains(QChar(0)))
                std::abort();
            walk(it.value(), depth + 1, values, budget);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 budget = PropertyListReader::valueBudget(bytes.size());
    // Both readers see every input, whatever its head says.
    for (const auto& reader : {&PropertyListReader::readBinary, &PropertyListReader::readXML}) {
        QString error;
        const std::optional<QVariant> value = reader(bytes, &error);
        if (!value) {
            if (error.isEmpty())
                std::abort();
            continue;
        }
        qint64 values = 0;
        walk(*value, 0, values, budget);
    }
    if (const std::optional<QVariant> value = PropertyList::fromBytes(bytes)) {
        if (const std::optional<QByteArray> xml = PropertyList::toXML(*value)) {
            // What the engine writes, it reads back.
            QString error;
            if (!PropertyList::fromBytes(*xml, &error))
                std::abort();
        }
    }
    return 0;
}
