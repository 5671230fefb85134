#include "text16.h"

#include "lib4pm_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

void mac_wstring::assign(const text16_t* source, long start, uint32_t count)
{
    const size_t length = source ? text16_length(source) : 0;
    if (start < 0)
        start = 0;
    size_t n = 0;
    if (source && size_t(start) < length)
        n = count == to_end || length - size_t(start) < count ? length - size_t(start) : count;
    auto text = std::make_unique<text16_t[]>(n + 1);
    if (n)
        std::memcpy(text.get(), source + start, n * sizeof(text16_t));
    text[n] = 0;
    m_text = std::move(text);
}

string_to_tchar::string_to_tchar(const text16_t* text) { m_text.assign(text, 0, mac_wstring::to_end); }

string_to_tchar::string_to_tchar(const char* utf8)
{
    const std::u16string text = lib4pm::utf8_to_text16_string(utf8 ? utf8 : "");
    m_text.assign(text.c_str(), 0, mac_wstring::to_end);
}

namespace {

template <class T>
T* zeroed(size_t n)
{
    T* buffer = new T[n];
    std::memset(buffer, 0, n * sizeof(T));
    return buffer;
}

std::string ascii_of(const text16_t* text, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i)
        out.push_back(text[i] < 0x80 ? char(text[i]) : '?');
    return out;
}

} // namespace

char* text16_to_utf8(const text16_t* text)
{
    const size_t length = text ? text16_length(text) : 0;
    const size_t size = lib4pm::estimate_utf16_to_utf8(text, length);
    char* out = zeroed<char>(size);
    lib4pm::convert_utf16_to_utf8(out, size, text, length);
    return out;
}

char* text16_to_ascii(const text16_t* text)
{
    const size_t length = text ? text16_length(text) : 0;
    char* out = zeroed<char>(length + 1);
    const std::string ascii = ascii_of(text, length);
    std::memcpy(out, ascii.data(), ascii.size());
    return out;
}

text16_t* utf8_to_text16(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    const size_t size = lib4pm::estimate_utf8_to_utf16(text, length);
    text16_t* out = zeroed<text16_t>(size);
    lib4pm::convert_utf8_to_utf16(out, size, text, length);
    return out;
}

text16_t* ascii_to_text16(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    text16_t* out = zeroed<text16_t>(length + 1);
    for (size_t i = 0; i < length; ++i)
        out[i] = text16_t(static_cast<unsigned char>(text[i]) & 0x7F);
    return out;
}

size_t multibyte_to_text16(unsigned code_page, unsigned, const char* source, long length, text16_t* destination,
                           size_t capacity)
{
    if (!source || length == 0)
        return 0;
    const size_t available = std::strlen(source);
    const bool exact = length > 0 && available >= size_t(length);
    const size_t take = exact ? size_t(length) : available;
    std::u16string converted;
    if (code_page == code_page_utf8) {
        converted = lib4pm::utf8_to_text16_string(std::string_view(source, take));
    } else {
        for (size_t i = 0; i < take; ++i)
            converted.push_back(text16_t(static_cast<unsigned char>(source[i]) & 0x7F));
    }
    if (!destination || capacity == 0)
        return converted.size() + 1;
    if (exact) {
        const size_t n = std::min(capacity, converted.size());
        std::memcpy(destination, converted.data(), n * sizeof(text16_t));
        return n;
    }
    if (converted.size() < capacity) {
        std::memcpy(destination, converted.data(), converted.size() * sizeof(text16_t));
        destination[converted.size()] = 0;
        return converted.size() + 1;
    }
    std::memcpy(destination, converted.data(), capacity * sizeof(text16_t));
    return capacity;
}

size_t text16_to_multibyte(unsigned code_page, unsigned, const text16_t* source, long length, char* destination,
                           size_t capacity)
{
    if (!source || length == 0)
        return 0;
    const size_t available = text16_length(source);
    const size_t take = length > 0 && size_t(length) <= available ? size_t(length) : available;
    const std::string converted = code_page == code_page_utf8
                                      ? lib4pm::text16_to_utf8_string(std::u16string_view(source, take))
                                      : ascii_of(source, take);
    if (!destination || capacity == 0)
        return converted.size() + 1;
    if (converted.size() >= capacity)
        return 0;
    std::memcpy(destination, converted.data(), converted.size());
    destination[converted.size()] = 0;
    return converted.size() + 1;
}

text16_t* text16_copy(text16_t* destination, const text16_t* source)
{
    size_t i = 0;
    do
        destination[i] = source[i];
    while (source[i++]);
    return destination;
}

text16_t* text16_copy(text16_t* destination, size_t, const text16_t* source) { return text16_copy(destination, source); }

size_t text16_length(const text16_t* text)
{
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

text16_t* text16_copy_n(text16_t* destination, const text16_t* source, size_t n)
{
    size_t i = 0;
    for (; i < n && source[i]; ++i)
        destination[i] = source[i];
    for (; i < n; ++i)
        destination[i] = 0;
    return destination;
}

int text16_compare(const text16_t* a, const text16_t* b)
{
    for (;; ++a, ++b) {
        if (*a != *b)
            return int(*a) - int(*b);
        if (!*a)
            return 0;
    }
}

const text16_t* text16_find(const text16_t* haystack, const text16_t* needle)
{
    const size_t n = text16_length(needle);
    if (n == 0)
        return haystack;
    for (; *haystack; ++haystack) {
        size_t i = 0;
        while (i < n && haystack[i] == needle[i])
            ++i;
        if (i == n)
            return haystack;
    }
    return nullptr;
}

text16_t* text16_append(text16_t* destination, const text16_t* source)
{
    text16_copy(destination + text16_length(destination), source);
    return destination;
}

const text16_t* text16_find_unit(const text16_t* text, text16_t unit)
{
    for (;; ++text) {
        if (*text == unit)
            return text;
        if (!*text)
            return nullptr;
    }
}

text16_t* text16_tokenize(text16_t* text, const text16_t* separators)
{
    // Per thread: two threads tokenizing at once must not share a position.
    static thread_local text16_t* position = nullptr;
    if (text)
        position = text;
    if (!position)
        return nullptr;
    while (*position && text16_find_unit(separators, *position) && *position)
        ++position;
    if (!*position) {
        position = nullptr;
        return nullptr;
    }
    text16_t* token = position;
    while (*position && !(text16_find_unit(separators, *position) && *position))
        ++position;
    if (*position)
        *position++ = 0;
    else
        position = nullptr;
    return token;
}

int text16_to_int(const text16_t* text) { return int(std::strtol(ascii_of(text, text16_length(text)).c_str(), nullptr, 10)); }
double text16_to_double(const text16_t* text) { return std::strtod(ascii_of(text, text16_length(text)).c_str(), nullptr); }
int64_t text16_to_int64(const text16_t* text) { return std::strtoll(ascii_of(text, text16_length(text)).c_str(), nullptr, 10); }
int64_t ascii_to_int64(const char* text) { return std::strtoll(text, nullptr, 10); }

text16_t* int_to_text16(int value, text16_t* destination, int radix)
{
    if (radix != 10)
        return destination;
    const std::string digits = std::to_string(value);
    for (size_t i = 0; i <= digits.size(); ++i)
        destination[i] = text16_t(digits.c_str()[i]);
    return destination;
}

char* int_to_ascii(int value, char* destination, int radix)
{
    if (radix == 10)
        std::snprintf(destination, 12, "%d", value);
    return destination;
}

text16_t* int64_to_text16(int64_t value, text16_t* destination)
{
    const std::string digits = std::to_string(value);
    for (size_t i = 0; i <= digits.size(); ++i)
        destination[i] = text16_t(digits.c_str()[i]);
    return destination;
}

char* int64_to_ascii(int64_t value, char* destination)
{
    std::snprintf(destination, 21, "%" PRId64, value);
    return destination;
}
