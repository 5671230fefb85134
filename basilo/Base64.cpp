#include "Base64.h"

#include <array>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char padding = '=';

// 128 entries: every character outside the alphabet decodes as 0.
constexpr std::array<unsigned char, 128> makeDecodingTable()
{
    std::array<unsigned char, 128> table{};
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
    return table;
}
constexpr std::array<unsigned char, 128> decodingTable = makeDecodingTable();

unsigned char sextet(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code < decodingTable.size() ? decodingTable[code] : 0;
}

} // namespace

QString Base64::encode(const unsigned char* bytes, qsizetype length)
{
    if (!bytes || length <= 0)
        return QString(0, Qt::Uninitialized);
    QString text((length + 2) / 3 * 4, Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype i = 0;
    for (; i + 2 < length; i += 3) {
        const unsigned group = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8 | bytes[i + 2];
        *out++ = QLatin1Char(alphabet[group >> 18]);
        *out++ = QLatin1Char(alphabet[(group >> 12) & 0x3f]);
        *out++ = QLatin1Char(alphabet[(group >> 6) & 0x3f]);
        *out++ = QLatin1Char(alphabet[group & 0x3f]);
    }
    if (i < length) {
        const bool two = i + 1 < length;
        const unsigned group = unsigned(bytes[i]) << 16 | (two ? unsigned(bytes[i + 1]) << 8 : 0u);
        *out++ = QLatin1Char(alphabet[group >> 18]);
        *out++ = QLatin1Char(alphabet[(group >> 12) & 0x3f]);
        *out++ = two ? QLatin1Char(alphabet[(group >> 6) & 0x3f]) : QLatin1Char(padding);
        *out++ = QLatin1Char(padding);
    }
    return text;
}

QString Base64::encode(const QByteArray& data)
{
    return encode(reinterpret_cast<const unsigned char*>(data.constData()), data.size());
}

std::optional<QByteArray> Base64::decode(const char* characters, qsizetype length)
{
    if (!characters || length < 0 || length % 4 != 0)
        return std::nullopt;
    qsizetype stripped = 0;
    while (stripped < length && characters[length - 1 - stripped] == padding)
        ++stripped;
    const qsizetype resultLength = (length * 3 - 3 * stripped) / 4;
    const qsizetype remaining = length - stripped;

    QByteArray result(resultLength, Qt::Uninitialized);
    qsizetype written = 0;
    for (qsizetype i = 0; i < remaining && written < resultLength; i += 4) {
        unsigned group = 0;
        for (qsizetype k = 0; k < 4; ++k)
            group = group << 6 | (i + k < remaining ? sextet(characters[i + k]) : 0u);
        const char decoded[3] = {char(group >> 16), char(group >> 8), char(group)};
        for (int k = 0; k < 3 && written < resultLength; ++k)
            result[written++] = decoded[k];
    }
    return result;
}

std::optional<QByteArray> Base64::decode(const QString& text)
{
    if (text.isNull())
        return std::nullopt;
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    const QByteArray ascii = text.toLatin1();
    return decode(ascii.constData(), ascii.size());
}
