#include "NSString_MyURLUtilities.h"

#include <QByteArray>

#include <array>

namespace {

using ByteSet = std::array<bool, 256>;

constexpr ByteSet makeSet(const char* extra)
{
    ByteSet kept{};
    for (int c = '0'; c <= '9'; ++c)
        kept[std::size_t(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        kept[std::size_t(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c)
        kept[std::size_t(c)] = true;
    for (const char* c = extra; *c; ++c)
        kept[static_cast<unsigned char>(*c)] = true;
    return kept;
}

// RFC 2396: unreserved marks, then reserved characters.
constexpr ByteSet legacyKept = makeSet("-_.!~*'();/?:@&=+$,");
constexpr ByteSet componentKept = makeSet("-._~");

QString escaped(const QString& string, const ByteSet& kept)
{
    if (string.isNull())
        return QString();
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = string.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (kept[value]) {
            out.append(byte);
        } else {
            out.append('%');
            out.append(hex[value >> 4]);
            out.append(hex[value & 0xF]);
        }
    }
    return QString::fromLatin1(out);
}

} // namespace

QString stringByAddingPercentEscapes(const QString& string)
{
    return escaped(string, legacyKept);
}

QString stringByAddingPercentEscapesForURIComponent(const QString& string)
{
    return escaped(string, componentKept);
}
