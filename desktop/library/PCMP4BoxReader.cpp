#include "PCMP4BoxReader.h"

#include <QFile>
#include <QList>

namespace {

// Reads big-endian numbers from a header that is known to be long enough.
quint64 bigEndian(const char* bytes, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

struct Box
{
    qint64 payloadStart = 0;
    qint64 end = 0;
};

// The first box of the type between begin and end, or none.
std::optional<Box> findChild(QFile& file, qint64 begin, qint64 end, const QByteArray& type)
{
    qint64 at = begin;
    while (end - at >= 8) {
        char header[16];
        if (!file.seek(at) || file.read(header, 8) != 8)
            return std::nullopt;
        quint64 size = bigEndian(header, 4);
        qint64 headerSize = 8;
        if (size == 1) {
            if (end - at < 16 || file.read(header + 8, 8) != 8)
                return std::nullopt;
            size = bigEndian(header + 8, 8);
            headerSize = 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        if (size < quint64(headerSize) || size > quint64(end - at))
            return std::nullopt;
        if (QByteArray::fromRawData(header + 4, 4) == type)
            return Box{at + headerSize, at + qint64(size)};
        at += qint64(size);
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> PCMP4BoxReader::payloadOfBox(const QString& filePath, const QByteArray& boxPath,
                                                       qint64 maxPayload)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Box box{0, file.size()};
    const QList<QByteArray> types = boxPath.split('.');
    for (const QByteArray& type : types) {
        if (type.size() != 4)
            return std::nullopt;
        const std::optional<Box> child = findChild(file, box.payloadStart, box.end, type);
        if (!child)
            return std::nullopt;
        box = *child;
    }
    const qint64 length = box.end - box.payloadStart;
    if (length > maxPayload || !file.seek(box.payloadStart))
        return std::nullopt;
    QByteArray payload = file.read(length);
    if (payload.size() != length)
        return std::nullopt;
    return payload;
}
