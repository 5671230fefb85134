#include "lib4pm_text.h"

#include <cstring>

namespace lib4pm {

size_t utf8_decode_char(const char* text, size_t available, uint32_t& code_point)
{
    static const uint8_t masks[6] = {0x80, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
    static const uint8_t values[6] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    static const uint32_t minimum[6] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    code_point = 0;
    if (available == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t count = 0;
    while (count < 6 && (bytes[0] & masks[count]) != values[count])
        ++count;
    if (count == 6)
        return 0;
    const size_t length = count + 1;
    if (length > available)
        return 0;
    if (length == 1) {
        code_point = bytes[0];
        return code_point ? 1 : 0;
    }
    if (bytes[0] == 0xC0 || bytes[0] == 0xC1)
        return 0;
    uint32_t value = bytes[0] & uint8_t(~masks[count]);
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if (value < minimum[count])
        return 0;
    code_point = value;
    return length;
}

size_t utf8_encode_char(uint32_t code_point, char* out)
{
    size_t length;
    if (code_point < 0x80)
        length = 1;
    else if (code_point < 0x800)
        length = 2;
    else if (code_point < 0x10000)
        length = 3;
    else if (code_point < 0x200000)
        length = 4;
    else if (code_point < 0x4000000)
        length = 5;
    else if (code_point < 0x80000000u)
        length = 6;
    else
        return 0;
    static const uint8_t leads[7] = {0, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    for (size_t i = length - 1; i > 0; --i) {
        out[i] = char(0x80 | (code_point & 0x3F));
        code_point >>= 6;
    }
    out[0] = char(leads[length] | code_point);
    return length;
}

size_t utf16_decode_char(const char16_t* text, size_t available, uint32_t& code_point)
{
    code_point = 0;
    if (available == 0 || text[0] == 0)
        return 0;
    const uint32_t first = text[0];
    if (available >= 2 && first >= 0xD800 && first < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
        code_point = 0x10000 + ((first - 0xD800) << 10) + (uint32_t(text[1]) - 0xDC00);
        return 2;
    }
    code_point = first;
    return 1;
}

size_t utf16_encode_char(uint32_t code_point, char16_t* out)
{
    if (code_point == 0)
        return 0;
    if (code_point < 0x10000) {
        out[0] = char16_t(code_point);
        return 1;
    }
    if (code_point > 0x10FFFF)
        return 0;
    code_point -= 0x10000;
    out[0] = char16_t(0xD800 + (code_point >> 10));
    out[1] = char16_t(0xDC00 + (code_point & 0x3FF));
    return 2;
}

size_t convert_utf16_to_utf8(char* out, size_t capacity, const char16_t* text, size_t length)
{
    if (capacity == 0)
        return 0;
    size_t written = 0;
    size_t at = 0;
    while (at < length) {
        uint32_t code_point;
        const size_t used = utf16_decode_char(text + at, length - at, code_point);
        if (!used)
            break;
        char bytes[6];
        const size_t n = utf8_encode_char(code_point, bytes);
        if (!n || written + n >= capacity)
            break;
        std::memcpy(out + written, bytes, n);
        written += n;
        at += used;
    }
    out[written] = 0;
    return written;
}

size_t estimate_utf16_to_utf8(const char16_t* text, size_t length)
{
    size_t bytes = 0;
    size_t at = 0;
    while (at < length) {
        uint32_t code_point;
        const size_t used = utf16_decode_char(text + at, length - at, code_point);
        if (!used)
            break;
        char scratch[6];
        const size_t n = utf8_encode_char(code_point, scratch);
        if (!n)
            break;
        bytes += n;
        at += used;
    }
    return bytes + 1;
}

size_t convert_utf8_to_utf16(char16_t* out, size_t capacity, const char* text, size_t length)
{
    if (capacity == 0)
        return 0;
    size_t written = 0;
    size_t at = 0;
    while (at < length) {
        uint32_t code_point;
        const size_t used = utf8_decode_char(text + at, length - at, code_point);
        if (!used)
            break;
        char16_t units[2];
        const size_t n = utf16_encode_char(code_point, units);
        if (!n || written + n >= capacity)
            break;
        std::memcpy(out + written, units, n * sizeof(char16_t));
        written += n;
        at += used;
    }
    out[written] = 0;
    return written;
}

size_t estimate_utf8_to_utf16(const char* text, size_t length)
{
    size_t units = 0;
    size_t at = 0;
    while (at < length) {
        uint32_t code_point;
        const size_t used = utf8_decode_char(text + at, length - at, code_point);
        if (!used)
            break;
        char16_t scratch[2];
        const size_t n = utf16_encode_char(code_point, scratch);
        if (!n)
            break;
        units += n;
        at += used;
    }
    return units + 1;
}

std::string text16_to_utf8_string(std::u16string_view text)
{
    std::string out(estimate_utf16_to_utf8(text.data(), text.size()), '\0');
    out.resize(convert_utf16_to_utf8(out.data(), out.size(), text.data(), text.size()));
    return out;
}

std::u16string utf8_to_text16_string(std::string_view text)
{
    std::u16string out(estimate_utf8_to_utf16(text.data(), text.size()), u'\0');
    out.resize(convert_utf8_to_utf16(out.data(), out.size(), text.data(), text.size()));
    return out;
}

size_t utf8_char_len(const char* text)
{
    uint32_t code_point;
    return utf8_decode_char(text, std::strlen(text) + 1, code_point);
}

uint32_t utf8_decode_nul(const char* text)
{
    uint32_t code_point;
    utf8_decode_char(text, std::strlen(text) + 1, code_point);
    return code_point;
}

size_t utf8_bytes_of_chars(const char* text, size_t chars)
{
    size_t bytes = 0;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < chars && bytes < length; ++i) {
        uint32_t code_point;
        const size_t n = utf8_decode_char(text + bytes, length - bytes, code_point);
        if (!n)
            break;
        bytes += n;
    }
    return bytes;
}

size_t utf8_chars_in_bytes(const char* text, size_t bytes)
{
    size_t chars = 0, at = 0;
    while (at < bytes) {
        uint32_t code_point;
        const size_t n = utf8_decode_char(text + at, bytes - at, code_point);
        if (!n)
            break;
        at += n;
        ++chars;
    }
    return chars;
}

bool utf8_is_valid(const char* text, size_t bytes)
{
    size_t at = 0;
    while (at < bytes) {
        uint32_t code_point;
        const size_t n = utf8_decode_char(text + at, bytes - at, code_point);
        if (!n)
            return false;
        at += n;
    }
    return true;
}

bool is_ascii(const char* text, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

void utf8_copy_n(char* out, size_t n, const char* text)
{
    if (n == 0)
        return;
    size_t at = 0;
    const size_t length = std::strlen(text);
    while (at < length) {
        uint32_t code_point;
        const size_t used = utf8_decode_char(text + at, length - at, code_point);
        if (!used || at + used >= n)
            break;
        at += used;
    }
    std::memcpy(out, text, at);
    out[at] = 0;
}

} // namespace lib4pm
