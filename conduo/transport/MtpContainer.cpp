#include "MtpContainer.h"

#include <QtEndian>

namespace MtpContainer {

namespace {

constexpr int headerLength = 12;

void appendU16(QByteArray& bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void appendU32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

QByteArray header(quint32 length, quint16 type, quint16 code, quint32 transactionId)
{
    QByteArray bytes;
    bytes.reserve(int(length));
    appendU32(bytes, length);
    appendU16(bytes, type);
    appendU16(bytes, code);
    appendU32(bytes, transactionId);
    return bytes;
}

// A reader that refuses to run past the end.
struct Reader
{
    const QByteArray& bytes;
    qsizetype at = 0;
    bool ok = true;

    template<class T>
    T read()
    {
        if (!ok || at + qsizetype(sizeof(T)) > bytes.size()) {
            ok = false;
            return T{};
        }
        const T value = qFromLittleEndian<T>(bytes.constData() + at);
        at += sizeof(T);
        return value;
    }
    void skipString()
    {
        const quint8 characters = read<quint8>();
        skip(qsizetype(characters) * 2);
    }
    void skip(qsizetype count)
    {
        if (!ok || at + count > bytes.size())
            ok = false;
        else
            at += count;
    }
};

} // namespace

QByteArray command(quint16 code, quint32 transactionId, const QList<quint32>& parameters)
{
    QByteArray bytes = header(quint32(headerLength + 4 * parameters.size()), Command, code, transactionId);
    for (const quint32 parameter : parameters)
        appendU32(bytes, parameter);
    return bytes;
}

QByteArray data(quint16 code, quint32 transactionId, const QByteArray& payload)
{
    QByteArray bytes = header(quint32(headerLength + payload.size()), Data, code, transactionId);
    bytes.append(payload);
    return bytes;
}

QByteArray vendorPayload(quint8 mode)
{
    QByteArray payload(vendorPayloadLength, '\0');
    payload[0] = char(mode);
    return payload;
}

std::optional<Parsed> parse(const QByteArray& bytes)
{
    if (bytes.size() < headerLength)
        return std::nullopt;
    Reader reader{bytes};
    const quint32 length = reader.read<quint32>();
    if (length < quint32(headerLength) || length > quint32(bytes.size()))
        return std::nullopt;
    Parsed parsed;
    parsed.type = reader.read<quint16>();
    parsed.code = reader.read<quint16>();
    parsed.transactionId = reader.read<quint32>();
    parsed.payload = bytes.mid(headerLength, qsizetype(length) - headerLength);
    return parsed;
}

std::optional<QList<quint16>> operationsSupported(const QByteArray& deviceInfo)
{
    Reader reader{deviceInfo};
    reader.read<quint16>(); // StandardVersion
    reader.read<quint32>(); // VendorExtensionID
    reader.read<quint16>(); // VendorExtensionVersion
    reader.skipString();    // VendorExtensionDesc
    reader.read<quint16>(); // FunctionalMode
    const quint32 count = reader.read<quint32>();
    if (!reader.ok || count > quint32(deviceInfo.size()))
        return std::nullopt;
    QList<quint16> operations;
    operations.reserve(qsizetype(count));
    for (quint32 i = 0; i < count && reader.ok; ++i)
        operations.append(reader.read<quint16>());
    if (!reader.ok)
        return std::nullopt;
    return operations;
}

} // namespace MtpContainer
