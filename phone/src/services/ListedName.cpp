#include "services/ListedName.h"

#include <cstddef>

namespace com_pavex_ruv {

namespace {

// U+FDD0 in UTF-8.
constexpr unsigned char kEscape[] = {0xEF, 0xB7, 0x90};
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The length of the UTF-8 character at bytes[i] when XML can carry it as it
// stands (and it is not the escape), else 0.
size_t carriedLength(const unsigned char* bytes, size_t i, size_t size)
{
    const unsigned char lead = bytes[i];
    if (lead < 0x80)
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    size_t length;
    unsigned long value;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (size - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (bytes[i + k] & 0x3F);
    }
    static const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE
        || value == 0xFFFF || value == 0xFDD0)
        return 0;
    return length;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string ListedName::fromBytes(std::string bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    // Most names need nothing: they are given back as they are. Printable
    // ASCII, which most names are made of, is passed over without decoding.
    while (i < size) {
        if (data[i] >= 0x20 && data[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t length = carriedLength(data, i, size);
        if (length == 0)
            break;
        i += length;
    }
    if (i == size)
        return bytes;
    std::string text(bytes, 0, i);
    while (i < size) {
        const size_t length = carriedLength(data, i, size);
        if (length > 0) {
            text.append(bytes, i, length);
            i += length;
            continue;
        }
        text.append(reinterpret_cast<const char*>(kEscape), sizeof kEscape);
        text.push_back(kHexDigits[data[i] >> 4]);
        text.push_back(kHexDigits[data[i] & 0x0F]);
        ++i;
    }
    return text;
}

std::string ListedName::toBytes(const std::string& text)
{
    const auto escape = std::string(reinterpret_cast<const char*>(kEscape), sizeof kEscape);
    size_t at = text.find(escape);
    if (at == std::string::npos)
        return text;
    std::string bytes(text, 0, at);
    while (at < text.size()) {
        if (text.compare(at, escape.size(), escape) == 0 && at + escape.size() + 2 <= text.size()) {
            const int high = hexValue(text[at + escape.size()]);
            const int low = hexValue(text[at + escape.size() + 1]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                at += escape.size() + 2;
                continue;
            }
        }
        bytes.push_back(text[at++]);
    }
    return bytes;
}

} // namespace com_pavex_ruv
